// XmlElement: one element of a parsed XML document (pugixml) — its tag, its attributes (entity
// references resolved) and its ordered child elements. Copies share the document, which lives
// as long as any element of it.
//
// Thread: read-only once parsed; safe to read from any thread.
// Failures: Parse reports malformed text (also several root elements, or none) through `error`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace hotshell {

class XmlElement {
 public:
  // The root element of `text`, or nothing with the reason in `*error`.
  static std::optional<XmlElement> Parse(std::string_view text, std::string* error);

  std::string_view Tag() const { return node_.name(); }
  // The first direct child element with this tag; nothing when there is none.
  std::optional<XmlElement> FirstChild(std::string_view tag) const;
  // The attribute's value; nothing when the element has no such attribute.
  std::optional<std::string> Attribute(std::string_view name) const;
  // The direct child elements in document order; nothing when there are none.
  std::optional<std::vector<XmlElement>> Children() const;

 private:
  XmlElement(std::shared_ptr<const pugi::xml_document> doc, pugi::xml_node node)
      : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<const pugi::xml_document> doc_;
  pugi::xml_node node_;
};

}  // namespace hotshell

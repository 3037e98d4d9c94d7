#include "util/xml_element.h"

namespace hotshell {

std::optional<XmlElement> XmlElement::Parse(std::string_view text, std::string* error) {
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_parse_result result =
      doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    if (error) {
      *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    }
    return std::nullopt;
  }
  pugi::xml_node root;
  int roots = 0;
  for (pugi::xml_node n : doc->children()) {
    if (n.type() != pugi::node_element) continue;
    if (roots++ == 0) root = n;
  }
  if (roots != 1) {
    if (error) *error = roots == 0 ? "no root element" : "more than one root element";
    return std::nullopt;
  }
  return XmlElement(std::move(doc), root);
}

std::optional<XmlElement> XmlElement::FirstChild(std::string_view tag) const {
  for (pugi::xml_node n : node_.children()) {
    if (n.type() == pugi::node_element && tag == n.name()) return XmlElement(doc_, n);
  }
  return std::nullopt;
}

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  for (pugi::xml_attribute a : node_.attributes()) {
    if (name == a.name()) return std::string(a.value());
  }
  return std::nullopt;
}

std::optional<std::vector<XmlElement>> XmlElement::Children() const {
  std::vector<XmlElement> children;
  for (pugi::xml_node n : node_.children()) {
    if (n.type() == pugi::node_element) children.push_back(XmlElement(doc_, n));
  }
  if (children.empty()) return std::nullopt;
  return children;
}

}  // namespace hotshell

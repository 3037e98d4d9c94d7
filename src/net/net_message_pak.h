// NetMessagePak: one typed HTTP request built by NetWorkManager::CreateMessagePak.
//
// Holds the base address, the URL path of its message type, the type and the form fields.
// Belongs to whoever created it; sending does not consume it. Main thread; no failure modes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hotshell {

class NetMessagePak {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;

  NetMessagePak(std::string host, std::string url, std::string msgType)
      : m_Host(std::move(host)), m_Url(std::move(url)), m_MsgType(std::move(msgType)) {}

  const std::string& Host() const { return m_Host; }
  const std::string& Url() const { return m_Url; }
  const std::string& MsgType() const { return m_MsgType; }

  // Sets one form field; a field of the same name keeps its place and takes the new value.
  void AddParam(const std::string& strKey, const std::string& strValue) {
    for (auto& [k, v] : m_Params) {
      if (k == strKey) {
        v = strValue;
        return;
      }
    }
    m_Params.emplace_back(strKey, strValue);
  }
  // The form fields themselves, in the order they were first set.
  Params& GetParams() { return m_Params; }
  const Params& GetParams() const { return m_Params; }

 private:
  std::string m_Host;
  std::string m_Url;
  std::string m_MsgType;
  Params m_Params;
};

}  // namespace hotshell

// The entry of the content server plug-in (content_plugin.h).
#include "content-server/content_plugin.h"

#include <memory>

#include "content-server/content_server.h"

namespace hotshell::tools {
namespace {

class ServedDirectory final : public PluginContentServer {
 public:
  explicit ServedDirectory(const std::string& root) : server_(root) { server_.Start(); }
  std::string BaseUrl() const override { return server_.BaseUrl(); }

 private:
  ContentServer server_;
};

}  // namespace
}  // namespace hotshell::tools

extern "C" __attribute__((visibility("default"))) hotshell::tools::PluginContentServer* hotshell_start_content_server(
    const std::string& root) {
  return new hotshell::tools::ServedDirectory(root);
}

#include "hotfix/bindings/protobuf_bindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "hotfix/bindings/net_bindings.h"
#include "net/protobuf_serilizer.h"
#include "net/tcp_message.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"

namespace hotshell {
namespace {

MonoArray* Encode(int64_t handle) {
  std::optional<std::vector<uint8_t>> bytes = ProtobufSerilizer::Serialize(ScriptMessageOf(handle).get());
  return bytes ? runtime::NewByteArray(*bytes) : nullptr;
}

MonoBoolean Decode(int64_t handle, MonoArray* msg) {
  std::vector<uint8_t> bytes = runtime::ToBytes(msg);
  return ProtobufSerilizer::Parse(*ScriptMessageOf(handle), bytes);
}

// Copies of a decoded command's param elements, each in a handle of its own.
MonoArray* ParamHandles(int64_t handle) {
  auto* command = dynamic_cast<CSCommandMessage*>(ScriptMessageOf(handle).get());
  const int n = command == nullptr ? 0 : command->param_size();
  MonoArray* out = mono_array_new(mono_domain_get(), mono_get_int64_class(), n);
  for (int i = 0; i < n; ++i) {
    mono_array_set(out, int64_t, i, BoxScriptMessage(std::make_shared<Param>(command->param(i))));
  }
  return out;
}

}  // namespace

void BindProtobufSerilizer() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&Encode>("ProtobufSerilizer::Encode"),
      runtime::Bind<&Decode>("ProtobufSerilizer::Decode"),
      runtime::Bind<&ParamHandles>("ProtoMessage::ParamHandles"),
  });
}

}  // namespace hotshell

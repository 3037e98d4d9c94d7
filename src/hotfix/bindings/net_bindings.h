// Call bindings of the game-server connection (managed/ShellApi/Net.cs): SocketClient and the
// message classes CSAuthMessage, CSCommandMessage, Param, SCCommonMessage, SCPushMessage.
//
// A script message object holds a native message through a handle box (its m_Handle) that the
// object's finalizer releases; TcpMessage is a plain script class that the bindings read and
// build. Received messages reach the script dispatcher callback as new TcpMessage objects inside
// SocketClient::Update.
// Thread: main thread. The script finalizer thread releases a box by handing it to the main loop,
// which deletes the box and gives its body back for the receive threads to decode into
// (MessageRecycler: only a body that nothing else holds is ever reused).
// Failures: a released or foreign handle and a body that is not a message class raise
// ArgumentException in the calling script code; a dispatcher callback's exception passes on to
// the root component's per-frame guard.
#pragma once

#include <cstdint>
#include <memory>

#include <google/protobuf/message.h>

#include <mono/metadata/object.h>

#include "net/tcp_message.h"

namespace hotshell::runtime {
class ScriptDomain;
}

namespace hotshell {

void BindSocketClient();
void BindTcpMessages();

// The native message behind a script message object's handle; throws std::invalid_argument for
// a released one (handle 0).
const std::shared_ptr<google::protobuf::Message>& ScriptMessageOf(int64_t handle);
// A new handle for a script message object that holds `message`.
int64_t BoxScriptMessage(std::shared_ptr<google::protobuf::Message> message);

// A new script TcpMessage for `message`: the id and, for a body, a new object of its class.
MonoObject* NewScriptTcpMessage(runtime::ScriptDomain& domain, const TcpMessage& message);

}  // namespace hotshell

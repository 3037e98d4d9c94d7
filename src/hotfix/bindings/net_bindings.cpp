#include "hotfix/bindings/net_bindings.h"

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "hotfix/script_value_marshal.h"
#include "net/message_recycler.h"
#include "net/socket_client.h"
#include "platform/engine/main_thread_dispatcher.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/script_type.h"

namespace hotshell {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using runtime::ScriptError;
using runtime::ScriptErrorKind;

// What a script message's m_Handle points at.
struct MessageBox {
  std::shared_ptr<Message> message;
};

}  // namespace

int64_t BoxScriptMessage(std::shared_ptr<Message> message) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(new MessageBox{std::move(message)}));
}

const std::shared_ptr<Message>& ScriptMessageOf(int64_t handle) {
  if (handle == 0) throw std::invalid_argument("the message object has been released");
  return reinterpret_cast<MessageBox*>(static_cast<intptr_t>(handle))->message;
}

namespace {

int64_t Box(std::shared_ptr<Message> message) { return BoxScriptMessage(std::move(message)); }

const std::shared_ptr<Message>& MessageOf(int64_t handle) { return ScriptMessageOf(handle); }

const FieldDescriptor& FieldOf(const Message& message, int32_t number) {
  const FieldDescriptor* field = message.GetDescriptor()->FindFieldByNumber(number);
  if (field == nullptr || field->is_repeated()) {
    throw std::invalid_argument(message.GetTypeName() + " has no field " + std::to_string(number));
  }
  return *field;
}

// ProtoMessage

int64_t Create(int32_t kind) {
  switch (kind) {
    case 1: return Box(std::make_shared<CSAuthMessage>());
    case 2: return Box(std::make_shared<CSCommandMessage>());
    case 3: return Box(std::make_shared<Param>());
    case 4: return Box(std::make_shared<SCCommonMessage>());
    case 5: return Box(std::make_shared<SCPushMessage>());
  }
  throw std::invalid_argument("no message kind " + std::to_string(kind));
}

// The boxes of received bodies delivered one after another to a script, owned together by one
// script MessageBatch object that every body object of the batch refers to: the bodies need no
// finalizer each, and the batch is released when the last of them (or the batch being filled)
// is collected. Bounded in count and bytes, so that a body a script keeps holds back little else.
struct BoxBatch {
  static constexpr size_t kMaxBoxes = 64;
  static constexpr size_t kMaxBytes = size_t{256} << 10;

  bool Full() const { return used == kMaxBoxes || bytes >= kMaxBytes; }

  MessageBox boxes[kMaxBoxes];  // a body object's m_Handle points at one of these
  size_t used = 0;
  size_t bytes = 0;
};

// Boxes and batches released by the finalizer thread, deleted together on the main loop.
struct ReleasedBoxes {
  std::mutex lock;
  std::vector<MessageBox*> boxes;
  std::vector<BoxBatch*> batches;
};
ReleasedBoxes& Released() {
  static ReleasedBoxes* released = new ReleasedBoxes();  // outlives every finalizer run
  return *released;
}

void DeleteReleasedBoxes() {
  std::vector<MessageBox*> boxes;
  std::vector<BoxBatch*> batches;
  {
    std::lock_guard<std::mutex> guard(Released().lock);
    boxes.swap(Released().boxes);
    batches.swap(Released().batches);
  }
  // The bodies nobody else holds go back to the receive threads, to be decoded into again.
  // Kept from one run to the next, so that the list's storage is reused.
  thread_local std::vector<std::shared_ptr<TcpMessage>> envelopes;
  thread_local std::vector<std::shared_ptr<Message>> bodies;
  for (MessageBox* box : boxes) {
    if (box->message) bodies.push_back(std::move(box->message));
    delete box;
  }
  for (BoxBatch* batch : batches) {
    for (size_t i = 0; i < batch->used; ++i) {
      if (batch->boxes[i].message) bodies.push_back(std::move(batch->boxes[i].message));
    }
    delete batch;
  }
  MessageRecycler::Instance().Give(envelopes, bodies);
}

// Runs on the script finalizer thread. Script code (and with it every call that reads a box) runs
// on the main thread, which may still be inside a call on this box when the object that held it
// was found unreachable: the box is deleted on the main loop. One queued action deletes all the
// boxes released until it runs (a stream of received messages releases many per frame).
template <typename T>
void ReleaseLater(std::vector<T*> ReleasedBoxes::*list, int64_t handle) {
  bool first;
  {
    std::lock_guard<std::mutex> guard(Released().lock);
    first = Released().boxes.empty() && Released().batches.empty();
    (Released().*list).push_back(reinterpret_cast<T*>(static_cast<intptr_t>(handle)));
  }
  // PostToCurrent refuses when there is no frame loop (any more): nothing would drain the list.
  if (first && !engine::MainThreadDispatcher::PostToCurrent(&DeleteReleasedBoxes)) DeleteReleasedBoxes();
}

void Release(int64_t handle) { ReleaseLater(&ReleasedBoxes::boxes, handle); }

// MessageBatch's finalizer, on the same terms as Release.
void ReleaseBatch(int64_t handle) { ReleaseLater(&ReleasedBoxes::batches, handle); }

int64_t GetNumber(int64_t handle, int32_t number) {
  const Message& m = *MessageOf(handle);
  const FieldDescriptor& f = FieldOf(m, number);
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return m.GetReflection()->GetInt32(m, &f);
    case FieldDescriptor::CPPTYPE_UINT32: return m.GetReflection()->GetUInt32(m, &f);
    default: throw std::invalid_argument(f.full_name() + " is not a number");
  }
}

void SetNumber(int64_t handle, int32_t number, int64_t value) {
  Message& m = *MessageOf(handle);
  const FieldDescriptor& f = FieldOf(m, number);
  switch (f.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return m.GetReflection()->SetInt32(&m, &f, static_cast<int32_t>(value));
    case FieldDescriptor::CPPTYPE_UINT32: return m.GetReflection()->SetUInt32(&m, &f, static_cast<uint32_t>(value));
    default: throw std::invalid_argument(f.full_name() + " is not a number");
  }
}

MonoString* GetText(int64_t handle, int32_t number) {
  const Message& m = *MessageOf(handle);
  const FieldDescriptor& f = FieldOf(m, number);
  if (f.cpp_type() != FieldDescriptor::CPPTYPE_STRING) throw std::invalid_argument(f.full_name() + " is not a string");
  if (!m.GetReflection()->HasField(m, &f)) return nullptr;
  return runtime::NewString(m.GetReflection()->GetString(m, &f));
}

void SetText(int64_t handle, int32_t number, MonoString* value) {
  Message& m = *MessageOf(handle);
  const FieldDescriptor& f = FieldOf(m, number);
  if (f.cpp_type() != FieldDescriptor::CPPTYPE_STRING) throw std::invalid_argument(f.full_name() + " is not a string");
  if (value == nullptr) return m.GetReflection()->ClearField(&m, &f);  // absent, not ""
  m.GetReflection()->SetString(&m, &f, runtime::ToUtf8(value));
}

MonoString* BodyText(int64_t handle) { return runtime::NewString(TcpMessage::BodyText(MessageOf(handle).get())); }

void SetParams(int64_t handle, MonoArray* params) {
  auto* command = dynamic_cast<CSCommandMessage*>(MessageOf(handle).get());
  if (command == nullptr) throw std::invalid_argument("not a CSCommandMessage");
  command->clear_param();
  const size_t n = params == nullptr ? 0 : mono_array_length(params);
  for (size_t i = 0; i < n; ++i) {
    int64_t h = mono_array_get(params, int64_t, i);
    if (h == 0) throw std::invalid_argument("CSCommandMessage.param holds null");
    auto* param = dynamic_cast<Param*>(MessageOf(h).get());
    if (param == nullptr) throw std::invalid_argument("CSCommandMessage.param holds a message that is not a Param");
    *command->add_param() = *param;
  }
}

// SocketClient

SocketClient& Client() {
  SocketClient* client = SocketClient::Singleton();
  if (client == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no SocketClient");
  return *client;
}

std::shared_ptr<runtime::ScriptDomain> RequireDomain() {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw ScriptError(ScriptErrorKind::kInvalidOperation, "no script domain");
  return domain->shared_from_this();
}

SocketClient::Action ActionOf(const std::shared_ptr<runtime::ScriptDomain>& domain, MonoObject* d) {
  if (d == nullptr) return nullptr;
  runtime::ScriptDelegate script = runtime::ScriptDelegate::FromManaged(domain, d);
  return script.AsFunction<void()>();
}

MonoBoolean HasInstance() { return SocketClient::Singleton() != nullptr; }

// What delivering a received message to a script dispatcher callback needs, looked up once per
// Connect in the callback's domain: the classes and fields of the objects made for each message,
// and a direct entry point of the callback's Invoke.
class ScriptDelivery {
 public:
  explicit ScriptDelivery(runtime::ScriptDelegate callback) : callback_(std::move(callback)) {
    runtime::ScriptDomain& domain = *callback_.Domain();
    runtime::DomainScope scope(domain.Raw());
    tcpMessage_ = RequireClass(domain, "TcpMessage");
    messageId_ = RequireField(tcpMessage_, "messageId");
    message_ = RequireField(tcpMessage_, "message");
    messageIdOffset_ = mono_field_get_offset(messageId_);
    messageOffset_ = mono_field_get_offset(message_);
    common_ = RequireClass(domain, "SCCommonMessage");
    push_ = RequireClass(domain, "SCPushMessage");
    handleOffset_ = mono_field_get_offset(RequireField(common_, "m_Handle"));
    bodyBatchOffset_ = mono_field_get_offset(RequireField(common_, "m_Batch"));
    if (mono_field_get_offset(RequireField(push_, "m_Handle")) != handleOffset_ ||
        mono_field_get_offset(RequireField(push_, "m_Batch")) != bodyBatchOffset_) {
      throw ScriptError(ScriptErrorKind::kMissingMember, "SCPushMessage's fields are not where SCCommonMessage has them");
    }
    MonoClass* batch = RequireClass(domain, "MessageBatch");
    batchHandleOffset_ = mono_field_get_offset(RequireField(batch, "m_Handle"));
    // The classes' tables in this domain, so that each message skips the lookup.
    tcpMessageTable_ = RequireTable(domain, tcpMessage_);
    commonTable_ = RequireTable(domain, common_);
    pushTable_ = RequireTable(domain, push_);
    batchTable_ = RequireTable(domain, batch);
    invoke_ = reinterpret_cast<Invoke>(
        mono_method_get_unmanaged_thunk(mono_get_delegate_invoke(mono_object_get_class(callback_.Object()))));
  }

  void operator()(const std::shared_ptr<TcpMessage>& message) const {
    runtime::DomainScope scope(callback_.Domain()->Raw());
    MonoObject* obj = New(*message);
    MonoException* exc = nullptr;
    {
      runtime::ScriptCallScope call;
      invoke_(callback_.Object(), obj, &exc);
    }
    if (exc != nullptr) runtime::ThrowScriptException(reinterpret_cast<MonoObject*>(exc));
  }

  // The script TcpMessage of `message`; its body object, for the two received classes, is made
  // here too, other bodies through their class name.
  MonoObject* New(const TcpMessage& message) const {
    MonoObject* body = nullptr;
    if (message.message) {
      const Message& m = *message.message;
      MonoVTable* table = typeid(m) == typeid(SCPushMessage)     ? pushTable_
                          : typeid(m) == typeid(SCCommonMessage) ? commonTable_
                                                                 : nullptr;
      if (table == nullptr) {
        body = NewShellHandle(*callback_.Domain(), message.message->GetDescriptor()->name(), Box(message.message));
      } else {
        if (batch_ == nullptr || batch_->Full()) StartBatch();
        MonoObject* owner = batchObject_.Get();
        // Without the finalizer ProtoMessage has: the batch releases the box.
        body = CheckedNew(mono_object_new_fast(table));
        MessageBox& box = batch_->boxes[batch_->used++];
        box.message = message.message;
        batch_->bytes += sizeof(MessageBox) + BodyBytes(m);
        // A plain value field: no write barrier needed.
        *reinterpret_cast<int64_t*>(reinterpret_cast<char*>(body) + handleOffset_) =
            static_cast<int64_t>(reinterpret_cast<intptr_t>(&box));
        mono_gc_wbarrier_set_field(body, reinterpret_cast<char*>(body) + bodyBatchOffset_, owner);
      }
    }
    // TcpMessage has no finalizer: the runtime's fast path.
    MonoObject* obj = CheckedNew(mono_object_new_fast(tcpMessageTable_));
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(obj) + messageIdOffset_) = static_cast<int32_t>(message.messageId);
    mono_gc_wbarrier_set_field(obj, reinterpret_cast<char*>(obj) + messageOffset_, body);
    return obj;
  }

 private:
  using Invoke = void (*)(MonoObject* self, MonoObject* message, MonoException** exc);

  // A new batch to fill, owned by a new script MessageBatch; the one filled so far is left to
  // the body objects that refer to it.
  void StartBatch() const {
    auto batch = std::make_unique<BoxBatch>();
    MonoObject* owner = CheckedNew(mono_object_new_specific(batchTable_));  // registers the finalizer
    *reinterpret_cast<int64_t*>(reinterpret_cast<char*>(owner) + batchHandleOffset_) =
        static_cast<int64_t>(reinterpret_cast<intptr_t>(batch.get()));
    batchObject_ = runtime::ScriptObject(owner);
    batch_ = batch.release();  // the script object owns it now
  }
  // What a received body holds, roughly (its strings), for the batch's bound.
  static size_t BodyBytes(const Message& m) {
    if (typeid(m) == typeid(SCPushMessage)) return static_cast<const SCPushMessage&>(m).jsonstr().size();
    const auto& common = static_cast<const SCCommonMessage&>(m);
    return common.msg().size() + common.data().size();
  }

  runtime::ScriptDelegate callback_;  // keeps the domain, and so every handle above, alive
  MonoClass* tcpMessage_;
  MonoClassField* messageId_;
  MonoClassField* message_;
  MonoClass* common_;
  MonoClass* push_;
  uint32_t handleOffset_;
  uint32_t messageIdOffset_;
  uint32_t messageOffset_;
  MonoVTable* tcpMessageTable_;
  MonoVTable* commonTable_;
  MonoVTable* pushTable_;
  MonoVTable* batchTable_;
  uint32_t bodyBatchOffset_;
  uint32_t batchHandleOffset_;
  Invoke invoke_;
  // The batch being filled and the script object that owns it (main thread, like every call).
  mutable runtime::ScriptObject batchObject_;
  mutable BoxBatch* batch_ = nullptr;
};

MonoBoolean Connect(MonoObject*, MonoString* url, int32_t port, MonoObject* successAction, MonoObject* failedAction,
                    MonoObject* disPatcherAction) {
  SocketClient& client = Client();
  auto domain = RequireDomain();
  SocketClient::DispatcherAction dispatcher;
  if (disPatcherAction != nullptr) {
    runtime::ScriptDelegate script = runtime::ScriptDelegate::FromManaged(domain, disPatcherAction);
    script.CheckKind(runtime::DelegateKind{{"TcpMessage"}, ""});
    dispatcher = [delivery = std::make_shared<const ScriptDelivery>(std::move(script))](
                     const std::shared_ptr<TcpMessage>& message) { (*delivery)(message); };
  }
  return client.Connect(runtime::ToUtf8(url), port, ActionOf(domain, successAction), ActionOf(domain, failedAction),
                        std::move(dispatcher));
}

void SendFrame(int32_t messageId, int64_t body) {
  std::shared_ptr<Message> message = body == 0 ? nullptr : MessageOf(body);
  Client().SendMessage(TcpMessage(static_cast<TcpMessage::MessageId>(messageId), std::move(message)));
}

void Close(MonoObject*) { Client().Close(); }

void SetField(MonoObject* obj, const char* name, void* value) {
  MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(obj), name);
  if (field == nullptr) throw ScriptError(ScriptErrorKind::kMissingMember, std::string("TcpMessage has no field ") + name);
  mono_field_set_value(obj, field, value);
}

}  // namespace

MonoObject* NewScriptTcpMessage(runtime::ScriptDomain& domain, const TcpMessage& message) {
  runtime::DomainScope scope(domain.Raw());
  runtime::ScriptType type = domain.FindType("TcpMessage");
  if (!type) throw ScriptError(ScriptErrorKind::kMissingMember, "no script type TcpMessage");
  MonoObject* body = nullptr;
  if (message.message) {
    body = NewShellHandle(domain, message.message->GetDescriptor()->name(), Box(message.message));
  }
  MonoObject* obj = mono_object_new(domain.Raw(), type.Raw());
  if (obj == nullptr) throw ScriptError(ScriptErrorKind::kGeneric, "out of script memory");
  int32_t id = static_cast<int32_t>(message.messageId);
  SetField(obj, "messageId", &id);
  SetField(obj, "message", body);
  return obj;
}

void BindTcpMessages() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&Create>("ProtoMessage::Create"),
      runtime::Bind<&Release>("ProtoMessage::Release"),
      runtime::Bind<&ReleaseBatch>("MessageBatch::Release"),
      runtime::Bind<&GetNumber>("ProtoMessage::GetNumber"),
      runtime::Bind<&SetNumber>("ProtoMessage::SetNumber"),
      runtime::Bind<&GetText>("ProtoMessage::GetText"),
      runtime::Bind<&SetText>("ProtoMessage::SetText"),
      runtime::Bind<&BodyText>("ProtoMessage::BodyText"),
      runtime::Bind<&SetParams>("ProtoMessage::SetParams"),
  });
}

void BindSocketClient() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&HasInstance>("SocketClient::HasInstance"),
      runtime::Bind<&Connect>("SocketClient::Connect"),
      runtime::Bind<&SendFrame>("SocketClient::SendFrame"),
      runtime::Bind<&Close>("SocketClient::Close"),
  });
}

}  // namespace hotshell

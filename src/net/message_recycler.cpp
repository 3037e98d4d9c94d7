#include "net/message_recycler.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <typeinfo>
#include <utility>

namespace hotshell {

namespace {

// Bytes an object holds: itself, its shared count and its strings' storage (an estimate that
// bounds what the recycler keeps).
constexpr size_t kSharedCount = 16;
size_t Held(const TcpMessage&) { return sizeof(TcpMessage) + kSharedCount; }
size_t Held(const SCPushMessage& m) { return sizeof(SCPushMessage) + kSharedCount + m.jsonstr().capacity(); }
size_t Held(const SCCommonMessage& m) {
  return sizeof(SCCommonMessage) + kSharedCount + m.msg().capacity() + m.data().capacity();
}

}  // namespace

MessageRecycler& MessageRecycler::Instance() {
  static MessageRecycler* instance = new MessageRecycler();  // outlives every thread that gives back
  return *instance;
}

namespace {

// Moves `from` to the end of `into`, up to `bound` objects in `into`; what does not fit stays in `from`.
template <typename T>
void Append(std::vector<T>& into, std::vector<T>& from, size_t bound) {
  if (into.empty() && from.size() <= bound) {
    into.swap(from);
    return;
  }
  const size_t n = std::min(from.size(), bound > into.size() ? bound - into.size() : 0);
  into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.begin() + n));
  from.erase(from.begin(), from.begin() + n);
}

// True when `object` has no other holder; what they did to it is then visible here.
template <typename T>
bool Unshared(const std::shared_ptr<T>& object) {
  if (!object || object.use_count() != 1) return false;
  std::atomic_thread_fence(std::memory_order_acquire);  // pairs with the other holders' release
  return true;
}

}  // namespace

void MessageRecycler::Give(std::vector<std::shared_ptr<TcpMessage>>& envelopes,
                           std::vector<std::shared_ptr<google::protobuf::Message>>& bodies) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    Append(givenEnvelopes_, envelopes, kMaxGiven);
    Append(givenBodies_, bodies, kMaxGiven);
  }
  // What did not fit is freed here, outside the lock.
  envelopes.clear();
  bodies.clear();
}

void MessageRecycler::SortGiven() {
  auto keep = [this](auto& into, auto typed) {
    const size_t held = Held(*typed);
    if (kept_.bytes + held > kMaxKeptBytes) return;  // freed as `typed` goes
    kept_.bytes += held;
    into.push_back(std::move(typed));
  };
  for (auto& envelope : givenEnvelopes_) {
    if (!Unshared(envelope)) continue;  // someone else still holds it
    envelope->message.reset();
    keep(kept_.envelopes, std::move(envelope));
  }
  givenEnvelopes_.clear();
  for (auto& body : givenBodies_) {
    if (!Unshared(body)) continue;
    const google::protobuf::Message& m = *body;
    if (typeid(m) == typeid(SCPushMessage)) {
      keep(kept_.pushes, std::static_pointer_cast<SCPushMessage>(std::move(body)));
    } else if (typeid(m) == typeid(SCCommonMessage)) {
      keep(kept_.commons, std::static_pointer_cast<SCCommonMessage>(std::move(body)));
    }
  }
  givenBodies_.clear();
}

template <typename T>
void MessageRecycler::Refill(std::vector<std::shared_ptr<T>>& into) {
  std::lock_guard<std::mutex> guard(lock_);
  SortGiven();
  std::vector<std::shared_ptr<T>>* from;
  if constexpr (std::is_same_v<T, TcpMessage>) {
    from = &kept_.envelopes;
  } else if constexpr (std::is_same_v<T, SCPushMessage>) {
    from = &kept_.pushes;
  } else {
    from = &kept_.commons;
  }
  for (const auto& object : *from) kept_.bytes -= Held(*object);
  into.swap(*from);
}

namespace {

template <typename T, typename Fresh>
std::shared_ptr<T> TakeFrom(std::vector<std::shared_ptr<T>>& local, Fresh fresh) {
  if (local.empty()) return fresh();
  std::shared_ptr<T> object = std::move(local.back());
  local.pop_back();
  return object;
}

}  // namespace

std::shared_ptr<TcpMessage> MessageRecycler::Cache::TakeEnvelope() {
  if (envelopes_.empty()) Instance().Refill(envelopes_);
  return TakeFrom(envelopes_, [] { return std::make_shared<TcpMessage>(TcpMessage::MessageId::PUSH, nullptr); });
}

std::shared_ptr<SCPushMessage> MessageRecycler::Cache::TakePush() {
  if (pushes_.empty()) Instance().Refill(pushes_);
  return TakeFrom(pushes_, [] { return std::make_shared<SCPushMessage>(); });
}

std::shared_ptr<SCCommonMessage> MessageRecycler::Cache::TakeCommon() {
  if (commons_.empty()) Instance().Refill(commons_);
  return TakeFrom(commons_, [] { return std::make_shared<SCCommonMessage>(); });
}

size_t MessageRecycler::KeptBytes() {
  std::lock_guard<std::mutex> guard(lock_);
  return kept_.bytes;
}

}  // namespace hotshell

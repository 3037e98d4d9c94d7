// MessageRecycler: received messages (envelopes and decoded bodies) that nobody holds any more,
// kept for the receive threads to fill with the next frames, so that a steady stream of messages
// costs no allocation (the objects, their strings' storage and their shared counts are reused)
// and no memory goes back and forth between the receive thread and the main thread.
//
// An object is taken back only when its giver held the last reference to it (a message that
// script or native code keeps is never touched), bodies only of the two received classes; the
// objects kept here hold at most kMaxKeptBytes in all (a body with larger strings is freed).
//
// Giving back is cheap for the giver (the frame loop): the objects are only moved to a list, and
// the receive thread that refills its cache sorts them (who else holds them, class, size) there.
// At most kMaxGiven objects wait unsorted; beyond that the giver frees them itself.
//
// Owner: process-wide (Instance()); a Cache belongs to one receive thread.
// Thread: any; Give and a Cache's refill take one lock per batch.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <google/protobuf/message.h>

#include "net/tcp_message.h"
#include "net/tcp_messages.pb.h"

namespace hotshell {

class MessageRecycler {
 public:
  static constexpr size_t kMaxKeptBytes = size_t{8} << 20;
  static constexpr size_t kMaxGiven = size_t{1} << 17;

  static MessageRecycler& Instance();

  // Takes back what in `envelopes` and `bodies` may be reused (see above) and empties both; the
  // rest is released here. An envelope taken back is emptied first (its body goes with `bodies`).
  void Give(std::vector<std::shared_ptr<TcpMessage>>& envelopes,
            std::vector<std::shared_ptr<google::protobuf::Message>>& bodies);

  // One receive thread's supply: an object to fill, recycled when there is one, new otherwise.
  class Cache {
   public:
    std::shared_ptr<TcpMessage> TakeEnvelope();
    std::shared_ptr<SCPushMessage> TakePush();
    std::shared_ptr<SCCommonMessage> TakeCommon();

   private:
    std::vector<std::shared_ptr<TcpMessage>> envelopes_;
    std::vector<std::shared_ptr<SCPushMessage>> pushes_;
    std::vector<std::shared_ptr<SCCommonMessage>> commons_;
  };

  // Bytes the kept objects hold.
  size_t KeptBytes();

 private:
  struct Kept {
    std::vector<std::shared_ptr<TcpMessage>> envelopes;
    std::vector<std::shared_ptr<SCPushMessage>> pushes;
    std::vector<std::shared_ptr<SCCommonMessage>> commons;
    size_t bytes = 0;
  };
  // Sorts what was given into `kept_` (under the lock).
  void SortGiven();
  // Hands all kept objects of one kind to `into` (which is empty).
  template <typename T>
  void Refill(std::vector<std::shared_ptr<T>>& into);

  std::mutex lock_;
  std::vector<std::shared_ptr<TcpMessage>> givenEnvelopes_;
  std::vector<std::shared_ptr<google::protobuf::Message>> givenBodies_;
  Kept kept_;
};

}  // namespace hotshell

/*
 * Serialize sizes a buffer from the message and has SerializeInto encode into it; Parse decodes
 * bytes and then lets RepairStrings walk the result by reflection, mending text through
 * RepairUtf8. Both directions open a ReasonScope before calling libprotobuf, because the library
 * gives its reasons through a log handler and not in the return value. The handler and the scopes
 * meet in the thread-local t_reason, so calls running on different threads keep their reasons
 * apart.
 */
#include "net/protobuf_serilizer.h"

#include <limits>
#include <mutex>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>

#include "logging/log_utils.h"

namespace hotshell {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// What libprotobuf says while this thread encodes or decodes, so that the failure report can
// carry it; outside those calls its messages go to the log as errors.
thread_local std::string* t_reason = nullptr;

// One handler serves two cases. With a scope open on this thread, text of any level is collected,
// joined by "; "; with none open, levels below error are dropped.
void OnLibraryMessage(google::protobuf::LogLevel level, const char*, int, const std::string& text) {
  if (t_reason != nullptr) {
    if (!t_reason->empty()) *t_reason += "; ";
    *t_reason += text;
    return;
  }
  if (level >= google::protobuf::LOGLEVEL_ERROR) LogUtils::LogError("libprotobuf: " + text);
}

// Catches libprotobuf's messages for one call on this thread.
class ReasonScope {
 public:
  ReasonScope() {
    static std::once_flag installed;
    // SetLogHandler replaces the handler for the whole process, so it is done once, by the first
    // scope on whichever thread gets here.
    std::call_once(installed, [] { google::protobuf::SetLogHandler(&OnLibraryMessage); });
    // Keeping the outer pointer lets scopes nest: the destructor puts it back, so t_reason does
    // not outlive the text_ it points at.
    previous_ = t_reason;
    t_reason = &text_;
  }
  ~ReasonScope() { t_reason = previous_; }
  // The address of text_ is published in t_reason, so the object must stay where it was built.
  ReasonScope(const ReasonScope&) = delete;
  ReasonScope& operator=(const ReasonScope&) = delete;
  // libprotobuf's words, or `otherwise` when it said nothing.
  std::string Text(const std::string& otherwise) const { return text_.empty() ? otherwise : text_; }

 private:
  std::string text_;
  std::string* previous_ = nullptr;
};

// Length of the well-formed UTF-8 sequence at `p` (at most `n` bytes), or 0 with `bad` set to the
// length of its maximal ill-formed part (at least 1).
size_t SequenceLength(const unsigned char* p, size_t n, size_t& bad) {
  // Reads p[0] unconditionally, so `n` must be at least 1.
  const unsigned char c = p[0];
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes (80 to BF), C0, C1 and F5 upwards cannot start a sequence, so just
    // this byte is bad.
    bad = 1;
    return 0;
  }
  size_t i = 1;
  for (; i < need && i < n; ++i) {
    const unsigned char b = p[i];
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) break;
  }
  // E2 82 41 stops at i = 2: E2 82 is one bad part and 41 is then read afresh as a letter. E0 80
  // stops at i = 1, since 80 is below the A0 that E0 requires. Input that ends early also lands
  // here.
  if (i == need) return need;
  bad = i;
  return 0;
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Repairs every string field of `message` and of the messages it holds; logs one warning per
// field that needed it.
void RepairStrings(Message& message) {
  const google::protobuf::Reflection& reflection = *message.GetReflection();
  const google::protobuf::Descriptor& descriptor = *message.GetDescriptor();
  std::string scratch;
  for (int f = 0; f < descriptor.field_count(); ++f) {
    const FieldDescriptor* field = descriptor.field(f);
    const bool repeated = field->is_repeated();
    // A singular field counts as one element when present, so one loop serves both shapes and
    // MutableMessage is not called for an absent submessage, which it would create.
    const int count = repeated ? reflection.FieldSize(message, field) : (reflection.HasField(message, field) ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
        RepairStrings(repeated ? *reflection.MutableRepeatedMessage(&message, field, i)
                               : *reflection.MutableMessage(&message, field));
        continue;
      }
      // The type is the same for every element, so the first look is enough to leave a numeric
      // field.
      if (field->cpp_type() != FieldDescriptor::CPPTYPE_STRING) break;
      // CPPTYPE_STRING covers `string` and `bytes` fields alike, so both are treated as text here.
      const std::string& held = repeated ? reflection.GetRepeatedStringReference(message, field, i, &scratch)
                                         : reflection.GetStringReference(message, field, &scratch);
      if (IsAscii(held)) continue;
      // `held` may refer to storage inside the message, and RepairUtf8 edits in place, so it works
      // on a copy.
      std::string text = held;
      if (!ProtobufSerilizer::RepairUtf8(text)) continue;
      LogUtils::LogWarning("DeSerialize: " + field->full_name() + " is not UTF-8; its bad bytes are read as U+FFFD");
      if (repeated) {
        reflection.SetRepeatedString(&message, field, i, std::move(text));
      } else {
        reflection.SetString(&message, field, std::move(text));
      }
    }
  }
}

}  // namespace

bool ProtobufSerilizer::RepairUtf8(std::string& text) {
  if (IsAscii(text)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  std::string out;
  bool changed = false;
  // Each turn advances by `length` or `bad`, both at least 1, so the loop ends. The bytes 61 FF 62
  // become 61 EF BF BD 62: the text can grow.
  for (size_t at = 0; at < n;) {
    size_t bad = 0;
    size_t length = SequenceLength(p + at, n - at, bad);
    if (length > 0) {
      out.append(text, at, length);
      at += length;
    } else {
      out += "\xEF\xBF\xBD";
      at += bad;
      changed = true;
    }
  }
  if (changed) text = std::move(out);
  return changed;
}

bool ProtobufSerilizer::SerializeInto(const Message& message, std::span<uint8_t> out) {
  ReasonScope reason;
  // SerializeToArray takes an int, so the size is checked before the cast could cut it.
  if (out.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    LogUtils::LogError("Serialize Failed: " + message.GetTypeName() + " encodes to " + std::to_string(out.size()) +
                       " bytes, more than a frame can carry");
    return false;
  }
  // Fails when a required field is unset or the buffer is smaller than the encoding.
  if (!message.SerializeToArray(out.data(), static_cast<int>(out.size()))) {
    LogUtils::LogError("Serialize Failed: " + message.GetTypeName() + ": " +
                       reason.Text("libprotobuf could not encode it (" + message.InitializationErrorString() + ")"));
    return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ProtobufSerilizer::Serialize(const Message* message) {
  if (message == nullptr) return std::vector<uint8_t>();
  std::vector<uint8_t> out(message->ByteSizeLong());
  // nullopt keeps a failure apart from the empty array that a null or empty message gives.
  if (!SerializeInto(*message, out)) return std::nullopt;
  return out;
}

bool ProtobufSerilizer::Parse(Message& into, std::span<const uint8_t> msg) {
  ReasonScope reason;
  if (msg.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      !into.ParseFromArray(msg.data(), static_cast<int>(msg.size()))) {
    LogUtils::LogError("DeSerialize Failed: " + into.GetTypeName() + ": " +
                       reason.Text("libprotobuf rejected the " + std::to_string(msg.size()) +
                                   " bytes as malformed or cut short"));
    return false;
  }
  // Runs only on a fully parsed message. After a failure `into` may be partly filled, which is why
  // DeSerialize drops it.
  RepairStrings(into);
  return true;
}

}  // namespace hotshell

// Errors that cross the boundary between the shell and script code.
//
// ScriptException: a managed exception that reached C++ (thrown by script code, or by the runtime
// while running it). It carries the full managed text (kind, message, inner exceptions, stack) as
// what() and keeps the managed exception object alive, so that an internal call which lets it pass
// raises the very same object again in the calling script code.
//
// ScriptError: a failure raised by the shell or the runtime layer itself (no such type, unregistered
// delegate kind, wrong result type ...). Its kind chooses the managed exception class that script
// code sees when the error leaves an internal call.
//
// Both are plain values: copyable, thread-neutral. Only the main thread creates them.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace hotshell::runtime {

class ScriptObject;

enum class ScriptErrorKind {
  kGeneric,          // System.Exception
  kArgument,         // System.ArgumentException
  kNullReference,    // System.NullReferenceException
  kInvalidCast,      // System.InvalidCastException
  kInvalidOperation, // System.InvalidOperationException
  kMissingMember,    // System.MissingMemberException (type, method, delegate kind not found)
  kBadImage,         // System.BadImageFormatException
  kObjectDisposed,   // System.ObjectDisposedException (a shell object used after it was destroyed)
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(ScriptErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ScriptErrorKind Kind() const { return kind_; }

 private:
  ScriptErrorKind kind_;
};

class ScriptException : public std::runtime_error {
 public:
  // full_text: the exception's ToString(); kind: its class full name ("System.InvalidOperationException").
  ScriptException(std::string full_text, std::string kind, std::string message,
                  std::shared_ptr<const ScriptObject> exception_object);
  // "System.InvalidOperationException" etc.
  const std::string& KindName() const { return kind_; }
  // The managed Message property.
  const std::string& Message() const { return message_; }
  // The managed exception object (may be empty once its domain is unloaded).
  const std::shared_ptr<const ScriptObject>& ExceptionObject() const { return object_; }

 private:
  std::string kind_;
  std::string message_;
  std::shared_ptr<const ScriptObject> object_;
};

// The text of a caught failure as module authors see it: a ScriptException's full managed text
// (class, message, script stack); otherwise "<managed class>: <message>" with the class that
// script code would catch for it (System.InvalidOperationException for a ScriptError of that kind,
// System.ArgumentException for std::invalid_argument, System.Exception for any other failure), so
// that no shell-internal type name shows.
std::string ScriptFacingText(const std::exception& e);
// The managed class name alone ("System.ArgumentException"), as above.
std::string ScriptFacingKind(const std::exception& e);

}  // namespace hotshell::runtime

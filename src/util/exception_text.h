// ExceptionText: the text form of a caught error, "<kind>: <message>", the kind being the
// demangled type name (for example "std::runtime_error: boom"). Used wherever an error is
// logged or reported as text. Thread: safe from any thread.
#pragma once

#include <exception>
#include <string>

namespace hotshell {

std::string ExceptionText(const std::exception& e);
// The kind alone, demangled.
std::string ExceptionKind(const std::exception& e);

}  // namespace hotshell

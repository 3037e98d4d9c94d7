// StoredModuleRecord: what the shell stored for one module version, kept as "stored.json" in
// that version's directory (archive/<client>/<module>/method/<version>/stored.json).
//
// It is written after the module file and before the version file (GamePrepare's store order),
// and read before the module is loaded: the module must still match the digest and size recorded
// here. It carries the claim the module was verified against (ModuleClaim, with its signed
// metadata in a signing build) and the module's file name. Members that this build does not know
// (written by a later one, e.g. the state of a rollback) are kept when the record is rewritten.
//
//   {"format":1,"name":"upd","client":"1.0","version":"2","file":"upd.bytes",
//    "sha256":"<hex>","size":1234,"issued":0,"expires":0,"signature":""[,"symbolsSha256":"<hex>"]}
//   symbolsSha256 (part of the claim and of its signature) is there when the version file named
//   the module's symbols.
//
// Thread: any; stateless helpers. Failures: Read returns nothing for a missing, oversized or
// malformed record; Write passes the file error on (an atomic replace: old or new record).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/update_module_verifier.h"

namespace hotshell {

struct StoredModuleRecord {
  static constexpr const char* kFileName = "stored.json";
  static constexpr int kFormat = 1;

  ModuleClaim claim;
  std::string file;                // the module's file name in the version directory
  nlohmann::json extra = nlohmann::json::object();  // members of later formats, kept as they are

  static std::optional<StoredModuleRecord> Read(const std::string& path);
  void Write(const std::string& path) const;
};

}  // namespace hotshell

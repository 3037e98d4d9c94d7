// Md5: the MD5 digest (RFC 1321) through OpenSSL, incremental or in one call, as hexadecimal text.
//
// Thread: one Md5 object per thread; the free function is safe from any thread.
// Failures: an OpenSSL failure throws std::runtime_error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/hex.h"

namespace hotshell {

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(const void* data, size_t size);
  // 32 hexadecimal digits, no separators. Ends the digest; the object is not used again.
  std::string FinalHex(HexCase letters);

 private:
  void* ctx_;  // EVP_MD_CTX
};

std::string Md5Hex(std::string_view bytes, HexCase letters);

}  // namespace hotshell

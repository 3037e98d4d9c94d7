#include "util/md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace hotshell {

Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
  if (ctx_ == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_md5(), nullptr) != 1) {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_));
    throw std::runtime_error("MD5 is not available");
  }
}

Md5::~Md5() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Md5::Update(const void* data, size_t size) {
  if (size == 0) return;
  if (EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size) != 1)
    throw std::runtime_error("MD5 update failed");
}

std::string Md5::FinalHex(HexCase letters) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest, &length) != 1)
    throw std::runtime_error("MD5 final failed");
  return HexEncode(digest, length, letters);
}

std::string Md5Hex(std::string_view bytes, HexCase letters) {
  Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.FinalHex(letters);
}

}  // namespace hotshell

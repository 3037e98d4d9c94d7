#include "pack/content_pack.h"

#include "shell/module_claim.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <algorithm>
#include <memory>
#include <utility>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "util/module_codec.h"
#include "util/module_layout.h"

namespace hotshell::tools {

namespace fs = std::filesystem;

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

std::string Hex(const uint8_t* data, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 15]);
  }
  return out;
}

void RequireSegment(const std::string& what, const std::string& s) {
  bool ok = !s.empty() && s != "." && s != "..";
  for (unsigned char c : s) ok = ok && c >= 0x20 && c != 0x7f && c != '/' && c != '\\';
  if (!ok) throw std::invalid_argument(what + " is not one plain path segment: \"" + s + "\"");
}

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const void* data, size_t n) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

Pkey LoadKey(const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw std::runtime_error("cannot read key " + path.string());
  Pkey key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
    throw std::runtime_error("not a PEM Ed25519 private key: " + path.string());
  }
  return key;
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  return Hex(digest, sizeof(digest));
}

// The other versions of this module in the tree, the most recently packed first.
std::vector<std::string> EarlierVersions(const PackOptions& o) {
  const fs::path dir = o.out / module_layout::ServerDir(o.name, o.client, o.platform);
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string version = entry.path().filename().string();
    const fs::path module = entry.path() / module_layout::ModuleFileName(o.name);
    if (version == o.version || !entry.is_directory(ec) || !fs::is_regular_file(module, ec)) continue;
    found.emplace_back(fs::last_write_time(module, ec), version);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> versions;
  for (const auto& f : found) versions.push_back(f.second);
  return versions;
}

std::string RawPublicHex(EVP_PKEY* key) {
  uint8_t pub[32];
  size_t len = sizeof(pub);
  if (EVP_PKEY_get_raw_public_key(key, pub, &len) != 1 || len != 32) throw std::runtime_error("no Ed25519 public key");
  return Hex(pub, len);
}

// The version file asking release builds to fetch the symbols too (a wish of the publisher,
// outside the signed claim: the symbols themselves are covered by their digest in the claim).
std::string WithSymbolsInRelease(const std::string& xml) {
  pugi::xml_document doc;
  doc.load_string(xml.c_str());
  doc.child("methodversion").child("version").append_attribute("symbolsInRelease") = "true";
  std::ostringstream text;
  doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

}  // namespace

std::string SignClaim(const ModuleClaim& claim, const fs::path& private_key) {
  Pkey key = LoadKey(private_key);
  const std::string text = claim.Canonical();
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  size_t len = 64;
  std::vector<uint8_t> signature(len);
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), signature.data(), &len, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size()) != 1 ||
      len != 64) {
    throw std::runtime_error("signing failed");
  }
  std::string base64(4 * ((len + 2) / 3) + 1, '\0');
  base64.resize(static_cast<size_t>(
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), signature.data(), static_cast<int>(len))));
  return base64;
}

std::string VersionFileText(const ModuleClaim& claim, const std::vector<PackedForm>& forms) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  auto version = doc.append_child("methodversion").append_child("version");
  version.append_attribute("methodVersion") = claim.version.c_str();
  version.append_attribute("sha256") = claim.sha256.c_str();
  if (claim.size) version.append_attribute("size") = std::to_string(*claim.size).c_str();
  if (claim.symbolsSha256) version.append_attribute("symbolsSha256") = claim.symbolsSha256->c_str();
  if (claim.IsSigned()) {
    version.append_attribute("issued") = std::to_string(claim.issued).c_str();
    version.append_attribute("expires") = std::to_string(claim.expires).c_str();
    version.append_attribute("signature") = claim.signature.c_str();
  }
  for (const PackedForm& form : forms) {
    auto element = version.append_child(form.from.empty() ? "compressed" : "patch");
    if (!form.from.empty()) element.append_attribute("from") = form.from.c_str();
    element.append_attribute("sha256") = form.sha256.c_str();
    element.append_attribute("size") = std::to_string(form.size).c_str();
  }
  std::ostringstream text;
  doc.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

PackResult PackModule(const PackOptions& o) {
  RequireSegment("module name", o.name);
  RequireSegment("client version", o.client);
  RequireSegment("module version", o.version);
  RequireSegment("platform", o.platform);
  if (o.valid_seconds <= 0) throw std::invalid_argument("the signed metadata must stay valid for some time");

  if (o.patches < 0) throw std::invalid_argument("the number of patches cannot be negative");
  const std::vector<uint8_t> module = ReadFile(o.module_file);
  const std::vector<uint8_t> symbols = o.symbols_file.empty() ? std::vector<uint8_t>() : ReadFile(o.symbols_file);

  PackResult r;
  r.sha256 = Sha256Hex(module);

  ModuleClaim claim;
  claim.name = o.name;
  claim.client = o.client;
  claim.version = o.version;
  claim.sha256 = r.sha256;
  claim.size = static_cast<int64_t>(module.size());
  if (!o.symbols_file.empty()) claim.symbolsSha256 = Sha256Hex(symbols);
  if (!o.signing_key.empty()) {
    claim.issued = o.issued > 0 ? o.issued : static_cast<int64_t>(std::time(nullptr));
    claim.expires = claim.issued + o.valid_seconds;
    claim.signature = SignClaim(claim, o.signing_key);
    r.signature = claim.signature;
    r.issued = claim.issued;
    r.expires = claim.expires;
  }

  r.module_file = o.out / module_layout::ServerModuleFile(o.name, o.client, o.platform, o.version);
  r.version_file = o.out / module_layout::ServerVersionFile(o.name, o.client, o.platform);
  // The earlier modules are read before this version's files are written (a version packed
  // again must not patch from itself).
  std::vector<std::pair<std::string, std::vector<uint8_t>>> earlier;
  for (const std::string& from : EarlierVersions(o)) {
    if (static_cast<int>(earlier.size()) >= o.patches) break;
    earlier.emplace_back(from, ReadFile(o.out / module_layout::ServerModuleFile(o.name, o.client, o.platform, from)));
  }
  WriteFile(r.module_file, module.data(), module.size());
  std::vector<std::pair<PackedForm, std::vector<uint8_t>>> forms;
  size_t compressedSize = module.size();
  if (o.compressed) {
    std::vector<uint8_t> zst = module_codec::Compress(module);
    compressedSize = zst.size();
    PackedForm form{"", Sha256Hex(zst), static_cast<int64_t>(zst.size()),
                    o.out / module_layout::ServerCompressedFile(o.name, o.client, o.platform, o.version)};
    forms.emplace_back(form, std::move(zst));
  }
  for (auto& [from, reference] : earlier) {
    if (reference.empty()) continue;
    std::vector<uint8_t> patch = module_codec::MakePatch(reference, module);
    if (static_cast<double>(patch.size()) > kPatchWorthRatio * static_cast<double>(compressedSize)) {
      r.skipped_patches.push_back(from);
      continue;
    }
    PackedForm form{from, Sha256Hex(patch), static_cast<int64_t>(patch.size()),
                    o.out / module_layout::ServerPatchFile(o.name, o.client, o.platform, o.version, from)};
    forms.emplace_back(form, std::move(patch));
  }
  for (auto& [form, bytes] : forms) {
    WriteFile(form.file, bytes.data(), bytes.size());
    r.forms.push_back(form);
  }
  std::string xml = VersionFileText(claim, r.forms);
  if (claim.symbolsSha256) {
    r.symbols_sha256 = *claim.symbolsSha256;
    r.symbols_file = r.module_file;
    r.symbols_file += ".mdb";
    WriteFile(r.symbols_file, symbols.data(), symbols.size());
    if (o.symbols_in_release) xml = WithSymbolsInRelease(xml);
  }
  WriteFile(r.version_file, xml.data(), xml.size());
  return r;
}

std::string GenerateSigningKey(const fs::path& path) {
  Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) throw std::runtime_error("key generation failed");
  fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path.string());
  ::chmod(path.c_str(), 0600);
  const bool ok = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  if (!ok) throw std::runtime_error("cannot write " + path.string());
  return RawPublicHex(key.get());
}

std::string PublicKeyHex(const fs::path& private_key) { return RawPublicHex(LoadKey(private_key).get()); }

}  // namespace hotshell::tools

// Writes a throw-away self-signed certificate for 127.0.0.1 (and its key) for TLS tests.
#pragma once

#include <filesystem>

namespace hotshell::http::testing {

struct TlsFiles {
  std::filesystem::path certificate;
  std::filesystem::path key;
};

// Creates cert.pem and key.pem in dir; the certificate names IP 127.0.0.1 and is valid for a day.
TlsFiles WriteSelfSignedCertificate(const std::filesystem::path& dir);

}  // namespace hotshell::http::testing

# cmake -DMODULE=<bytes file> -DVERSION=<server version> -DOUT=<methodversion.xml> -P make_version_file.cmake
# Writes the version file naming VERSION, with the module's SHA-256 that the shell checks.
file(SHA256 "${MODULE}" _digest)
file(WRITE "${OUT}" "<methodversion><version methodVersion=\"${VERSION}\" sha256=\"${_digest}\"/></methodversion>\n")

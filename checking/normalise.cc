/*
 * Normalises a token within its own storage, then resizes it to the length normalise_bytes
 * returns.
 */
#include <string>

#include "checking/byte_classes.h"
#include "checking/checking.h"

void normalise_token(std::string& token) {
  auto* bytes = reinterpret_cast<unsigned char*>(token.data());
  token.resize(normalise_bytes(bytes, bytes + token.size(), bytes, token.size()));
}

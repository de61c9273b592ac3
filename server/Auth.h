#pragma once
// Password hashing: salted, memory-hard hashes; passwords are never stored.
#include <string>

namespace corvex {

bool InitCrypto();
std::string HashPassword(const std::string& password);  // throws on failure
bool VerifyPassword(const std::string& hash, const std::string& password);
// Compares without revealing where two texts differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace corvex

/*
 * Computes MD5 digests with one fetched OpenSSL algorithm and one digest context, both acquired by
 * the constructor and used again for each hash. The text forms go through Digest, which restarts
 * the context, so nothing carries over between hashes.
 */
#include "Library/Data/Md5Hasher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <stdexcept>
#include <string>

namespace Vostrel::Mossgard::Library::Data {
namespace {

[[noreturn]] void Fail(const char* what) {
    // Takes the oldest entry of the calling thread's OpenSSL error queue; 0 means there is none.
    unsigned long code = ERR_get_error();
    char text[256] = "no detail";
    if (code) ERR_error_string_n(code, text, sizeof text);
    throw std::runtime_error(std::string("MD5: ") + what + " (" + text + ")");
}

} // namespace

Md5Hasher::Md5Hasher() {
    _md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!_md5) Fail("the MD5 algorithm is not available");
    _context = EVP_MD_CTX_new();
    if (!_context) {
        // The destructor does not run when the constructor throws, so the algorithm is released
        // here.
        EVP_MD_free(_md5);
        Fail("cannot make a digest context");
    }
}

Md5Hasher::~Md5Hasher() {
    EVP_MD_CTX_free(_context);
    EVP_MD_free(_md5);
}

std::array<uint8_t, 16> Md5Hasher::Digest(std::string_view bytes) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_DigestInit_ex(_context, _md5, nullptr) != 1 ||
        EVP_DigestUpdate(_context, bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(_context, digest.data(), &length) != 1 || length != digest.size())
        Fail("hashing failed");
    return digest;
}

void Md5Hasher::HexDigest(std::string_view bytes, char (&out)[HexLength]) {
    static constexpr char Digits[] = "0123456789abcdef";
    auto digest = Digest(bytes);
    for (size_t i = 0; i < digest.size(); ++i) {
        // The high half comes first: the byte 0x3a gives '3', then 'a'.
        out[2 * i] = Digits[digest[i] >> 4];
        out[2 * i + 1] = Digits[digest[i] & 0x0f];
    }
}

std::string Md5Hasher::HexDigest(std::string_view bytes) {
    char hex[HexLength];
    HexDigest(bytes, hex);
    return std::string(hex, HexLength);
}

} // namespace Vostrel::Mossgard::Library::Data

#pragma once
// MD5 (RFC 1321) through OpenSSL's EVP interface. One instance keeps its digest
// context and the fetched algorithm, so each hash costs no set-up. Not safe to
// share between threads.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct evp_md_ctx_st;
struct evp_md_st;

namespace Vostrel::Mossgard::Library::Data {

class Md5Hasher {
public:
    static constexpr size_t HexLength = 32;

    Md5Hasher();
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    // The 16 digest bytes of `bytes`.
    std::array<uint8_t, 16> Digest(std::string_view bytes);
    // The digest as 32 lower-case hexadecimal digits, written into `out`.
    void HexDigest(std::string_view bytes, char (&out)[HexLength]);
    std::string HexDigest(std::string_view bytes);

private:
    evp_md_ctx_st* _context = nullptr;
    evp_md_st* _md5 = nullptr;
};

} // namespace Vostrel::Mossgard::Library::Data

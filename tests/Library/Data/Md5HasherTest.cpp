// MD5 through OpenSSL: the RFC 1321 test suite and UTF-8 input.
#include "Library/Data/Md5Hasher.h"

#include <gtest/gtest.h>

using Vostrel::Mossgard::Library::Data::Md5Hasher;

// Compares the MD5 of known inputs with their 32 lowercase hex digits, then checks that the raw
// digest bytes stand in the same order as the hex text.
TEST(Md5HasherTest, Rfc1321Suite) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"ключ", "c3657b66c60a307292aae11f07b04ae7"},   // over the UTF-8 bytes
        {"money5", "5db5f82a07ce4388474980ccfe633263"},
    };
    // One hasher serves all the cases, so anything left over from one input would spoil the digest
    // of the next.
    Md5Hasher md5;
    for (const auto& [input, hex] : cases) EXPECT_EQ(md5.HexDigest(input), hex) << input;
}

TEST(Md5HasherTest, DigestBytesAndHexAgree) {
    Md5Hasher md5;
    auto digest = md5.Digest("abc");
    // The hex form for "abc" is 9001...7f72, so byte 0 is 0x90 and byte 15, the last, is 0x72.
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    // One instance hashes any number of inputs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(md5.HexDigest("a"), "0cc175b9c0f1b6a831c399e269772661");
}

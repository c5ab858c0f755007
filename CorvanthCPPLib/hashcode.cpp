#include "hashcode.h"

#include <cstdint>
#include <cstring>

namespace {

// Adds one byte, read as a signed value, to the running hash. The sum wraps
// modulo 2^32, which is why it is done in uint32_t.
inline uint32_t addByte(uint32_t hash, unsigned char byte) {
    int32_t value = static_cast<signed char>(byte);
    return hash * static_cast<uint32_t>(HASH_MULTIPLIER) + static_cast<uint32_t>(value);
}

inline int finish(uint32_t hash) {
    return static_cast<int>(hash & static_cast<uint32_t>(HASH_MASK));
}

int byteHash(const char* bytes, std::size_t length) {
    uint32_t hash = HASH_SEED;
    for (std::size_t i = 0; i < length; i++) hash = addByte(hash, static_cast<unsigned char>(bytes[i]));
    return finish(hash);
}

// Hashes the low `byteCount` bytes of bits, least significant first, so the
// result does not depend on the machine's byte order.
int littleEndianHash(uint64_t bits, int byteCount) {
    uint32_t hash = HASH_SEED;
    for (int i = 0; i < byteCount; i++) hash = addByte(hash, static_cast<unsigned char>(bits >> (8 * i)));
    return finish(hash);
}

}  // namespace

int hashCode(const std::string& key) {
    return byteHash(key.data(), key.size());
}

int hashCode(const char* key) {
    return key == nullptr ? HASH_SEED : byteHash(key, std::strlen(key));
}

int hashCode(double key) {
    static_assert(sizeof(double) == 8, "double must be IEEE-754 binary64");
    uint64_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return littleEndianHash(bits, 8);
}

int hashCode(float key) {
    static_assert(sizeof(float) == 4, "float must be IEEE-754 binary32");
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return littleEndianHash(bits, 4);
}

int hashCode(int key) {
    return key & HASH_MASK;
}

int hashCode(long key) {
    return finish(static_cast<uint32_t>(key));
}

int hashCode(void* key) {
    return hashCode(static_cast<long>(reinterpret_cast<std::intptr_t>(key)));
}

int hashCode(bool key) {
    return key ? 1 : 0;
}

int hashCode(char key) {
    return static_cast<signed char>(key);
}

// hashCode: the hash functions that HashMap uses for its keys. Every code for
// a string, number, pointer or bool is a non-negative int; strings and
// floating-point numbers go through one byte hash (seed 5381, multiplier 33,
// bytes added as signed values, arithmetic wrapping modulo 2^32).
#ifndef CORVANTH_HASHCODE_H
#define CORVANTH_HASHCODE_H

#include <string>

// The byte hash's starting value, its multiplier and the mask that clears the
// sign bit of every code. Shared with the hash codes of the graphics types.
inline constexpr int HASH_SEED = 5381;
inline constexpr int HASH_MULTIPLIER = 33;
inline constexpr int HASH_MASK = 0x7FFFFFFF;

// Byte hash over the string's bytes in order.
int hashCode(const std::string& key);

// Byte hash over the bytes up to the terminating NUL; a null pointer hashes
// as the empty string (5381).
int hashCode(const char* key);

// Byte hash over the 8 bytes of the IEEE-754 representation, least
// significant byte first, whatever the machine's byte order.
int hashCode(double key);

// Byte hash over the 4 bytes of the IEEE-754 representation, least
// significant byte first.
int hashCode(float key);

// The key with its sign bit cleared.
int hashCode(int key);

// The low 32 bits of the key with the sign bit cleared.
int hashCode(long key);

// hashCode(long) of the address; a null pointer gives 0.
int hashCode(void* key);

// 1 for true, 0 for false.
int hashCode(bool key);

// The character as a signed byte widened to int (-128 to 127). Not masked:
// a map keyed by char must bring negative codes into range itself.
int hashCode(char key);

#endif

// Strings in Java's serialisation format, as Android apps store them in blob columns. Their bytes
// are handed on as they are, and a malformed blob gives what could be read of it.

#pragma once

#include <string>
#include <vector>

#include "common/Bytes.h"

namespace quendal {

// The text of a serialised String; empty when the blob is something else or cut short.
std::string Decode_Java_Stream_String(ByteView blob);

// Appends the elements of a serialised ArrayList, up to the first that is not a whole string.
void Decode_Java_ArrayList_String(ByteView blob, std::vector<std::string>& elements);

// The same elements joined by ";". The text ends with ";" when the list declares more of them.
std::string Decode_Java_ArrayList_String(ByteView blob);

}  // namespace quendal

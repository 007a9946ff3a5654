// The key decoder: the same bytes give the same keys whether they come in one piece, byte by byte
// or in chunks of any size (the sizes are taken from the input itself).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/KeyDecoder.h"

namespace {

using zam::platform::KeyCode;
using zam::platform::KeyDecoder;

void Drain(KeyDecoder& decoder, std::vector<KeyCode>& keys) {
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
}

std::vector<KeyCode> Finish(KeyDecoder& decoder, std::vector<KeyCode> keys) {
  Drain(decoder, keys);
  if (decoder.Pending()) decoder.Timeout();
  Drain(decoder, keys);
  zam::fuzz::Require(!decoder.Pending(), "bytes still pending after the timeout");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte seeds the chunk sizes; the rest is the terminal's output.
  const std::uint8_t seed = data[0];
  const std::string_view bytes = zam::fuzz::AsText(data + 1, size - 1);

  KeyDecoder whole;
  whole.Feed(bytes);
  const std::vector<KeyCode> wholeKeys = Finish(whole, {});

  KeyDecoder single;
  std::vector<KeyCode> singleKeys;
  for (const char byte : bytes) {
    single.Feed(static_cast<std::uint8_t>(byte));
    Drain(single, singleKeys);  // taking keys in between changes nothing
  }
  singleKeys = Finish(single, singleKeys);
  zam::fuzz::Require(singleKeys == wholeKeys, "byte by byte differs from the whole feed");

  KeyDecoder chunked;
  std::size_t position = 0;
  unsigned state = seed;
  while (position < bytes.size()) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = 1 + (state >> 16) % 7;
    chunked.Feed(bytes.substr(position, length));
    position += length;
  }
  zam::fuzz::Require(Finish(chunked, {}) == wholeKeys, "chunks differ from the whole feed");
  return 0;
}

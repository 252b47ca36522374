// The document's 64-byte classification, written once for every vector
// width; included as kernels/generic/scan_loop.h is, inside a set's own
// anonymous namespace with SPELLCHECK_KERNEL defined, over the same vector
// operations (and minus, low: bytewise wrapping subtraction and unsigned
// minimum).
//
// Whitespace is 0x20 or 0x09..0x0D; a lower-case letter is 'a'..'z'. Both
// ranges are tested with one unsigned minimum each: x is in [lo, lo+n] when
// min(x - lo, n) == x - lo, in 8-bit wrapping arithmetic.

template <typename V>
SPELLCHECK_KERNEL std::uint64_t classify_bytes(const unsigned char* bytes,
                                               std::uint64_t* not_lower) {
  std::uint64_t space = 0, other = 0;
  for (std::size_t part = 0; part < 64; part += V::width) {
    const typename V::type b = V::load(bytes + part);
    const typename V::type control = V::minus(b, V::splat(0x09));
    const typename V::type is_space = V::either(
        V::equal(b, V::splat(0x20)), V::equal(V::low(control, V::splat(4)), control));
    const typename V::type letter = V::minus(b, V::splat('a'));
    const typename V::type is_lower = V::equal(V::low(letter, V::splat(25)), letter);
    space |= std::uint64_t{V::bits(is_space)} << part;
    other |= std::uint64_t{V::bits(V::either(is_space, is_lower))} << part;
  }
  *not_lower = ~other;
  return space;
}

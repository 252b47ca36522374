// The lookup's vector scan, written once for every vector width. A set's
// scan.cc defines SPELLCHECK_KERNEL as its target attribute and a struct of
// its vector operations, then includes this file inside its own anonymous
// namespace, so that each set compiles the loop for its instructions alone.
//
// For candidate positions i .. i+W-1 (W, the vector's width in bytes) it
// loads the W text bytes that each probe would sit on (text + offset + i),
// compares them with the probe byte, and ANDs the masks: a set bit is a
// position where every probe matches. Because the probes are the token's
// rarest bytes, set bits are rare and the loop runs at the speed of its
// loads and compares, which is why it compares only two probes when those
// two are rare enough (see choose_probes). A round is four vectors.
//
// When two probes match somewhere in a round, the third is compared over the
// same round before any candidate is looked at: most such matches are chance
// pairs of rare letters, and a round cleared in registers costs less than
// the confirmation, which branches per candidate and mispredicts.
//
// A candidate is confirmed in registers: a token of up to W bytes is
// compared with one load and one compare against a copy of the token, so the
// loop makes no call and keeps its vectors in registers throughout. Longer
// tokens, and candidates too near the end for a whole load, are compared by
// memcmp, which compares many bytes a step, so that a list and a token built
// to match at every other position for half a megabyte cost no more than in
// the portable kernel.
//
// The first probe's loads are aligned to W bytes: the positions before its
// first aligned load come from one unaligned vector whose later bits are
// cleared (measured 7 % faster end to end with AVX2 on Zen 3).
//
// The last positions are covered by one more vector that ends exactly at the
// last candidate, overlapping positions already seen, whose bits are cleared;
// texts with fewer than W candidates are scanned one position at a time. No
// load reaches past the text.
//
// The vector operations, as static members of V:
//   type                        the vector
//   width                       its bytes, 16 or 32
//   splat(byte), load(p), load_aligned(p), equal(a, b), both(a, b),
//   either(a, b)                the lanes of a compare, AND, OR
//   none(a)                     no lane of a is set
//   bits(a)                     one bit per byte lane, lane 0 lowest
// (This file has no include guard: each set includes it once, in its own
// namespace.)

template <typename V>
struct token_view {
  const unsigned char* text;
  std::size_t text_size;
  const unsigned char* token;
  std::size_t size;
  typename V::type bytes;  // the token, zero-padded, when size <= width
  std::uint32_t all;       // the compare bits a whole match sets
  bool cover;              // the probes are the whole token
};

template <typename V>
SPELLCHECK_KERNEL inline typename V::type probe_mask(const unsigned char* const t[3], int k,
                                                     std::size_t i,
                                                     const typename V::type probe[3]) {
  return V::equal(V::load(t[k] + i), probe[k]);
}

template <typename V, int probes, bool aligned = false>
SPELLCHECK_KERNEL inline typename V::type window_mask(const unsigned char* const t[3],
                                                      std::size_t i,
                                                      const typename V::type probe[3]) {
  const typename V::type first =
      aligned ? V::equal(V::load_aligned(t[0] + i), probe[0]) : probe_mask<V>(t, 0, i, probe);
  typename V::type m = V::both(first, probe_mask<V>(t, 1, i, probe));
  if (probes == 3) m = V::both(m, probe_mask<V>(t, 2, i, probe));
  return m;
}

template <typename V>
SPELLCHECK_KERNEL inline bool matches_at(const token_view<V>& v, std::size_t at) {
  if (v.size <= V::width && at + V::width <= v.text_size)
    return (V::bits(V::equal(V::load(v.text + at), v.bytes)) & v.all) == v.all;
  return std::memcmp(v.text + at, v.token, v.size) == 0;
}

template <typename V>
SPELLCHECK_KERNEL inline bool confirm(const token_view<V>& v, std::uint64_t bits,
                                      std::size_t base) {
  if (v.cover) return bits != 0;
  for (; bits != 0; bits &= bits - 1)
    if (matches_at(v, base + static_cast<std::size_t>(__builtin_ctzll(bits)))) return true;
  return false;
}

// One bit per position of a round's four vectors, as 64-bit words: the
// first half (positions 0 to 63) or, for vectors of 32, the second (64 to
// 127). Plain values, not an array, so that the vectors stay in registers.
template <typename V>
SPELLCHECK_KERNEL inline std::uint64_t round_bits(typename V::type m0, typename V::type m1,
                                                  typename V::type m2, typename V::type m3,
                                                  bool second) {
  if constexpr (V::width == 16)
    return V::bits(m0) | std::uint64_t{V::bits(m1)} << 16 | std::uint64_t{V::bits(m2)} << 32 |
           std::uint64_t{V::bits(m3)} << 48;
  return second ? V::bits(m2) | std::uint64_t{V::bits(m3)} << 32
                : V::bits(m0) | std::uint64_t{V::bits(m1)} << 32;
}

template <typename V, int probes>
SPELLCHECK_KERNEL bool scan_rounds(const token_view<V>& v, std::size_t candidates,
                                   const scan_probes& p) {
  constexpr std::size_t w = V::width;
  const typename V::type probe[3] = {V::splat(p.byte[0]), V::splat(p.byte[1]),
                                     V::splat(p.byte[2])};
  const unsigned char* const t[3] = {v.text + p.offset[0], v.text + p.offset[1],
                                     v.text + p.offset[2]};
  // The first positions, up to where the first probe's loads are aligned,
  // from one unaligned vector; the rest of the loop loads that probe aligned.
  std::size_t i = (w - reinterpret_cast<std::uintptr_t>(t[0]) % w) % w;
  if (i != 0) {
    std::uint32_t head = V::bits(window_mask<V, probes>(t, 0, probe));
    head &= (std::uint32_t{1} << i) - 1;
    if (confirm(v, head, 0)) return true;
  }
  for (; i + 4 * w <= candidates; i += 4 * w) {
    typename V::type m0 = window_mask<V, probes, true>(t, i, probe);
    typename V::type m1 = window_mask<V, probes, true>(t, i + w, probe);
    typename V::type m2 = window_mask<V, probes, true>(t, i + 2 * w, probe);
    typename V::type m3 = window_mask<V, probes, true>(t, i + 3 * w, probe);
    typename V::type any = V::either(V::either(m0, m1), V::either(m2, m3));
    if (V::none(any)) continue;
    if (probes == 2 && !v.cover) {
      m0 = V::both(m0, probe_mask<V>(t, 2, i, probe));
      m1 = V::both(m1, probe_mask<V>(t, 2, i + w, probe));
      m2 = V::both(m2, probe_mask<V>(t, 2, i + 2 * w, probe));
      m3 = V::both(m3, probe_mask<V>(t, 2, i + 3 * w, probe));
      any = V::either(V::either(m0, m1), V::either(m2, m3));
      if (V::none(any)) continue;
    }
    if (confirm(v, round_bits<V>(m0, m1, m2, m3, false), i)) return true;
    if (w == 32 && confirm(v, round_bits<V>(m0, m1, m2, m3, true), i + 64)) return true;
  }
  for (; i + w <= candidates; i += w)
    if (confirm(v, V::bits(window_mask<V, probes>(t, i, probe)), i)) return true;
  if (i == candidates) return false;
  const std::size_t last = candidates - w;
  std::uint32_t bits = V::bits(window_mask<V, probes>(t, last, probe));
  bits &= ~std::uint32_t{0} << (i - last);
  return confirm(v, bits, last);
}

// The kernel: is `token` (1 <= size <= text size) in `text`?
template <typename V>
SPELLCHECK_KERNEL bool scan_text(const unsigned char* text, std::size_t text_size,
                                 const unsigned char* token, std::size_t token_size,
                                 const scan_probes& p) {
  const std::size_t candidates = text_size - token_size + 1;
  if (candidates < V::width) return scan_positions(text, 0, candidates, token, token_size, p);

  token_view<V> v;
  v.text = text;
  v.text_size = text_size;
  v.token = token;
  v.size = token_size;
  v.cover = p.cover_token;
  alignas(32) unsigned char padded[32] = {};
  if (token_size <= V::width) std::memcpy(padded, token, token_size);
  v.bytes = V::load_aligned(padded);
  v.all = token_size >= V::width ? static_cast<std::uint32_t>((std::uint64_t{1} << V::width) - 1)
                                 : (std::uint32_t{1} << token_size) - 1;
  return p.count == 2 ? scan_rounds<V, 2>(v, candidates, p) : scan_rounds<V, 3>(v, candidates, p);
}

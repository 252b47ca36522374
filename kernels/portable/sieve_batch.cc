// The batch's masks by one table made per batch: each byte's slot (one of
// the batch's bytes, whitespace, a dropped character, or none), and its
// place's bit ORed into that slot's mask.
#include "kernels/bytes.h"
#include "kernels/generic/sieve_loop.h"

namespace {

// The slots: the batch's bytes 0 to bytes - 1, then whitespace, the dropped
// characters, the rest; kSieveBytes is always empty.
struct classify_slots {
  unsigned char slot[256];
  std::size_t space_slot, drop_slot, slots;
  sieve_batch_ors ors;

  void operator()(const unsigned char* block, sieve_masks& m,
                  std::uint64_t (*parts)[3]) const {
    std::uint64_t masks[kSieveBytes + 3];
    for (std::size_t i = 0; i < slots; ++i) masks[i] = 0;
    for (unsigned k = 0; k < 64; ++k) masks[slot[block[k]]] |= std::uint64_t{1} << k;
    m.space = masks[space_slot];
    m.drop = masks[drop_slot];
    // The words' indexes name the batch's bytes and kSieveBytes alone; that
    // slot may be whitespace's, the dropped characters' or the rest's.
    masks[kSieveBytes] = 0;
    ors(masks, parts);
  }
};

}  // namespace

void sieve_batch_portable(const unsigned char* text, std::size_t size, const sieve_batch& batch,
                          sieve_sink sink) {
  classify_slots classify{{}, 0, 0, 0, sieve_batch_ors(batch)};
  classify.space_slot = batch.bytes;
  classify.drop_slot = batch.bytes + 1;
  classify.slots = batch.bytes + 3;
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned char kind = kByteTable.kind[b];
    std::size_t slot = batch.bytes + 2;
    if (kind == kSpace) {
      slot = classify.space_slot;
    } else if (kind == kDrop) {
      slot = classify.drop_slot;
    } else {
      for (std::size_t i = 0; i < batch.bytes; ++i)
        if (batch.byte[i] == (b | 0x20)) slot = i;
    }
    classify.slot[b] = static_cast<unsigned char>(slot);
  }
  sieve_batch_blocks(text, size, batch, sink, classify, sieve_count_swar{});
}

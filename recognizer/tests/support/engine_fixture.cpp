// Configuration items and the standard by-reference record for engine tests.
#include "support/engine_fixture.h"

#include "ce/byte_order.h"

namespace reco_test {

// Every block starts with its id in the first word, which is what RecordWithout compares to leave
// an item out.
EngineItems::EngineItems(uint32_t pcmItems, uint32_t featureItems, uint32_t rankItems)
    : pcmPort(makeItem(6, 5, portRecord(pcmItems, 2))), frontEnd(makeItem(1, 3, Bytes(16, 1))),
      detector(makeItem(2, 3, Bytes(16, 2))), recoDecoder(makeItem(3, 3, Bytes(16, 3))),
      acbfDecoder(makeItem(4, 9, Bytes(16, 4))), featurePort(makeItem(7, 3, portRecord(featureItems, 4))),
      rankPort(makeItem(8, 3, portRecord(rankItems, 2))), classifier(makeItem(9, 3, Bytes(8, 9))),
      adjustment(makeItem(10, 3, Bytes(8, 10))), recoModel(makeItem(11, 3, Bytes(8, 11))),
      acbfModel(makeItem(11, 9, Bytes(8, 11))), pitch(makeItem(13, 3, Bytes(8, 13)))
{}

// No block has id 0, so nothing is left out.
Bytes EngineItems::Record() const { return RecordWithout(0); }

Bytes EngineItems::RecordWithout(uint32_t itemId) const
{
    // The null stands in the item's place, so a section keeps its length and the order of its
    // other entries.
    auto pick = [&](const Bytes& item) -> const uint8_t* {
        return ce::readLe32(item.data()) == itemId ? nullptr : item.data();
    };
    // Ids 3 and 4 each occur in one section, while 11 removes both models. The record holds
    // addresses into these vectors, so this object must outlive it unchanged.
    return makeReferenceRecord({
        {5, {pcmPort.data()}},
        {3,
         {pick(frontEnd), pick(detector), pick(recoDecoder), pick(featurePort), pick(rankPort), pick(classifier),
          pick(adjustment), pick(recoModel), pick(pitch)}},
        {9,
         {pick(frontEnd), pick(detector), pick(acbfDecoder), pick(featurePort), pick(rankPort), pick(classifier),
          pick(adjustment), pick(acbfModel), pick(pitch)}},
    });
}

}  // namespace reco_test

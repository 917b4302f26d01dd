// Init-data resources for interface tests.
#include "support/init_data_fixture.h"

namespace reco_test {

namespace {

const char* const kTags[11] = {"RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESABS", "RESMN_",
                               "RESPQ_", "RESCQ_", "RESRQ_", "RESTR_", "RESPCH"};
// Item id and home section of each resource's body.
const uint32_t kItemIds[11] = {1, 9, 2, 3, 4, 10, 6, 7, 8, 11, 13};
const uint32_t kHomes[11] = {3, 3, 3, 3, 9, 3, 5, 3, 3, 3, 3};

// Indexes 6 to 8 are the ports and get 12-byte port records. The others get 8 bytes filled with
// their own index, so bodies can be told apart.
Bytes bodyFor(int index, uint32_t pcmItems)
{
    switch (index) {
    case 6: return makeItem(kItemIds[index], kHomes[index], portRecord(pcmItems, 2));
    case 7: return makeItem(kItemIds[index], kHomes[index], portRecord(13 * 20, 4));
    case 8: return makeItem(kItemIds[index], kHomes[index], portRecord(4 * 20, 2));
    default: return makeItem(kItemIds[index], kHomes[index], Bytes(8, static_cast<uint8_t>(index)));
    }
}

}  // namespace

InitDataSet::InitDataSet(const std::string& model, uint32_t pcmItems)
{
    // Bits 0 to 10, one for each resource.
    data.ulMask = 0x7FF;
    for (int i = 0; i < 11; ++i) {
        // The default model gives "40 RESDSP tmodel 1.4 x S", 24 characters. A model name over 21
        // characters leaves no room for the terminator and makeResource throws.
        const std::string header = std::to_string(kHeaderLength) + " " + kTags[i] + " " + model + " 1.4 x S";
        resources[i] = makeResource(header, kHeaderLength, bodyFor(i, pcmItems));
        data.pResource[i] = resources[i].data();
    }
}

void InitDataSet::SetHeader(int index, const std::string& headerText)
{
    // The body is copied out first because the assignment below replaces the vector it comes from.
    const Bytes body(resources[index].begin() + kHeaderLength, resources[index].end());
    resources[index] = makeResource(headerText, kHeaderLength, body);
    // The new resource may sit in another buffer, so the pointer is taken again.
    data.pResource[index] = resources[index].data();
}

}  // namespace reco_test

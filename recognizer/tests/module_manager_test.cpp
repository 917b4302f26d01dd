// Module manager: networks built from configuration records, sharing between services, priorities,
// queue sizes from the instance attributes, item lookup and connections.
#include <gtest/gtest.h>

#include "engine/audio_port.h"
#include "engine/config_record.h"
#include "engine/ese_codes.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/port.h"
#include "engine/service.h"
#include "support/engine_session.h"

using namespace reco_test;

namespace {

// The result is null for a handle the table doesn't hold. Callers that need a port cast the result
// down unchecked, so they must pass a handle that came from a port request.
CEseEngineObject* object(int32_t handle) { return CEseObjectTable::Existing()->Lookup(handle); }
// This dereferences the manager without a null check, so the helpers below work only while a
// manager exists.
CEseModuleManager& manager() { return *CEseModuleManager::Existing(); }
CEseModule* module(int32_t handle, int32_t kind) { return manager().FindProcessingModule(object(handle), kind); }
CEsePort* portModule(int32_t handle, int32_t kind) { return manager().FindPortModule(object(handle), kind); }

}  // namespace

TEST(EseFindConfigItem, FindsItemsInBothFormsAndFollowsTheHomeSection)
{
    // Both items have id 1 and home section 3 but differ in length and content, so the size and
    // first byte show which of them a lookup returned.
    const Bytes a = makeItem(1, 3, {0xA1, 0xA2});
    const Bytes b = makeItem(1, 3, {0xB1});
    // Inline: section 9's item 1 names section 3 as its home.
    const Bytes inlineRecord = makeInlineRecord({{3, {a}}, {9, {b, makeItem(4, 9, {0x44})}}});
    EseConfigItem item;
    // Section 9 holds `b`, yet the lookup must yield the two bytes of `a`, because `b` names
    // section 3 as its home and section 3 has its own item 1.
    ASSERT_TRUE(eseFindConfigItem(inlineRecord.data(), 9, 1, &item));
    EXPECT_EQ(item.size, 2u);
    EXPECT_EQ(item.data[0], 0xA1);
    // Item 4 names section 9 itself as its home, so it is returned from where it stands.
    ASSERT_TRUE(eseFindConfigItem(inlineRecord.data(), 9, 4, &item));
    EXPECT_EQ(item.data[0], 0x44);
    // Item 1 exists in this record, but not under section 5, and a missing section is a plain
    // failure.
    EXPECT_FALSE(eseFindConfigItem(inlineRecord.data(), 5, 1, &item));
    // By reference, with an empty slot.
    const Bytes byReference = makeReferenceRecord({{5, {nullptr, b.data()}}});
    // The null slot must be skipped without ending the search. Section 3, the home that `b` names,
    // is absent here, so the item found in section 5 itself is the answer.
    ASSERT_TRUE(eseFindConfigItem(byReference.data(), 5, 1, &item));
    // The result points just past the 12-byte item header inside `b`; nothing is copied, so it is
    // valid only as long as the item's bytes.
    EXPECT_EQ(item.data, b.data() + 12);
}

TEST(EseFindConfigItem, NeverReadsOutsideTheRecord)
{
    // Each item takes 12 + 8 = 20 bytes. The total length sits at byte 4, the section's length at
    // byte 12 and the first item at byte 16, which the edits below rely on.
    Bytes record = makeInlineRecord({{3, {makeItem(1, 3, Bytes(8, 1)), makeItem(2, 3, Bytes(8, 2))}}});
    EseConfigItem item;
    ASSERT_TRUE(eseFindConfigItem(record.data(), 3, 2, &item));
    // A section longer than the record, an item longer than its section, an item length below 12.
    Bytes longSection = record;
    // The section now claims 255 bytes, while the whole record has 8 + 8 + 40 = 56.
    longSection[12] = 0xFF;
    EXPECT_FALSE(eseFindConfigItem(longSection.data(), 3, 2, &item));
    Bytes longItem = record;
    // The first item claims 64 bytes where its section has only 40 for items, so the walk can't
    // step over it to item 2.
    longItem[16 + 4] = 0x40;
    EXPECT_FALSE(eseFindConfigItem(longItem.data(), 3, 2, &item));
    Bytes zeroItem = record;
    // A length of 0 would keep a walk on the same item for ever, so it has to end the search.
    zeroItem[16 + 4] = 0;
    EXPECT_FALSE(eseFindConfigItem(zeroItem.data(), 3, 2, &item));
    // The total length cuts the second item off.
    Bytes shortTotal = record;
    // Total and section length shrink together to 36 and 28, so they still agree. The second
    // item's bytes remain in the buffer but lie past the stated end, and only the first item may
    // be found.
    shortTotal[4] = static_cast<uint8_t>(16 + 20);
    shortTotal[12] = static_cast<uint8_t>(8 + 20);
    EXPECT_TRUE(eseFindConfigItem(shortTotal.data(), 3, 1, &item));
    EXPECT_FALSE(eseFindConfigItem(shortTotal.data(), 3, 2, &item));
}

class ModuleManagerTest : public EngineSession {};

TEST_F(ModuleManagerTest, ServicesShareFrontEndDetectorAndPortsButNotDecoders)
{
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    ASSERT_GT(reco, 0);
    ASSERT_GT(acbf, 0);
    // These compare addresses, so they prove that both services use one object and not two equal
    // ones.
    EXPECT_EQ(module(reco, kEseModFrontEnd), module(acbf, kEseModFrontEnd));
    EXPECT_EQ(module(reco, kEseModSpeechDetector), module(acbf, kEseModSpeechDetector));
    EXPECT_EQ(portModule(reco, kEseModFeaturePort), portModule(acbf, kEseModFeaturePort));
    EXPECT_EQ(portModule(reco, kEseModRankPort), portModule(acbf, kEseModRankPort));
    // The count is one per service that uses the module, which is what lets a release by one leave
    // it to the other.
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetRefCount(), 2);
    EXPECT_EQ(portModule(reco, kEseModRankPort)->GetRefCount(), 2);
    ASSERT_NE(module(acbf, kEseModBaseformDecoder), nullptr);
    EXPECT_EQ(module(reco, kEseModRecoDecoder)->GetRefCount(), 1);
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetPriority(), 999);
    EXPECT_EQ(module(reco, kEseModSpeechDetector)->GetPriority(), 998);
    EXPECT_EQ(module(reco, kEseModRecoDecoder)->GetPriority(), 998);
    EXPECT_EQ(module(acbf, kEseModBaseformDecoder)->GetPriority(), 999);
    // Wiring: front end -> feature port -> detector -> rank port -> decoders.
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetOutputPort(), portModule(reco, kEseModFeaturePort));
    EXPECT_EQ(module(reco, kEseModSpeechDetector)->GetInputPort(), portModule(reco, kEseModFeaturePort));
    // The baseform decoder is compared with the port found through the recognition service, which
    // holds only because the rank port is shared.
    EXPECT_EQ(module(acbf, kEseModBaseformDecoder)->GetInputPort(), portModule(reco, kEseModRankPort));
    // Configuration order of the front end: compression table, classifier, adjustment, then its own item.
    EXPECT_EQ(factory.made[0]->parts, (std::vector<int32_t>{1, 9, 10, 0}));
    // A 0 in `parts` stands for the module's own item, which comes last here. Modules are listed
    // in the order they were made: front end, detector, recognition decoder, baseform decoder.
    EXPECT_EQ(factory.made[1]->parts, (std::vector<int32_t>{10, 0}));
    EXPECT_EQ(factory.made[2]->parts, (std::vector<int32_t>{11, 0}));
    // Two shared modules and two decoders make four; without sharing there would be six.
    EXPECT_EQ(factory.made.size(), 4u);
    // Releasing one service leaves the shared modules with the other.
    ASSERT_EQ(eseUninstallService(acbf), 0);
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetRefCount(), 1);
    EXPECT_EQ(portModule(reco, kEseModFeaturePort)->GetRefCount(), 1);
}

TEST_F(ModuleManagerTest, PitchItemIsReadOnlyWhenTheFrontEndAsksForIt)
{
    factory.frontEndWantsPitch = true;
    const Bytes noPitch = items.RecordWithout(13);
    EXPECT_EQ(eseInstallRecognitionService(instance, noPitch.data()), kEseErrNoConfigItem);
    // The refused install may have left entries in the list, and index 0 must mean the front end
    // of the next install.
    factory.made.clear();
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    ASSERT_GT(reco, 0);
    // Item 13 follows the front end's own item (0). With the flag off, as in the sharing test, the
    // list ends at 0.
    EXPECT_EQ(factory.made[0]->parts, (std::vector<int32_t>{1, 9, 10, 0, 13}));
}

TEST_F(ModuleManagerTest, MissingItemsAndFailuresLeaveNoNetwork)
{
    // Item 13 is not in this list because it is needed only when the front end asks for it.
    for (uint32_t id : {1u, 2u, 3u, 7u, 8u, 9u, 10u, 11u}) {
        SCOPED_TRACE(id);
        const Bytes partial = items.RecordWithout(id);
        EXPECT_EQ(eseInstallRecognitionService(instance, partial.data()), kEseErrNoConfigItem);
    }
    // The first failure hits a module that was made but can't be configured, the second one that
    // can't be made at all. Each must also release what was built before it.
    factory.failConfigureKind = kEseModSpeechDetector;
    EXPECT_EQ(eseInstallRecognitionService(instance, record.data()), kEseErrNoMemory);
    factory.failConfigureKind = 0;
    factory.failKind = kEseModRecoDecoder;
    EXPECT_EQ(eseInstallRecognitionService(instance, record.data()), kEseErrNoMemory);
    // Every slot is checked, so a module left behind by any of the ten failed installs above would
    // show up.
    for (int32_t i = 0; i < manager().ProcessingModules().Capacity(); ++i) {
        EXPECT_EQ(manager().ProcessingModules().FirstAt(i), nullptr);
    }
    for (int32_t i = 0; i < manager().PortModules().Capacity(); ++i)
        EXPECT_EQ(manager().PortModules().FirstAt(i), nullptr);
    EXPECT_EQ(CEseObjectTable::Existing()->Lookup(2), nullptr);  // no service left in the table
}

TEST_F(ModuleManagerTest, WrongMagicYieldsNoNetwork)
{
    Bytes wrong = record;
    // One changed byte at the start makes every lookup fail, so the callers report a missing item.
    // A null record has its own code.
    wrong[0] = 0xAF;
    EXPECT_EQ(eseRequestInputAudio(instance, wrong.data()), kEseErrNoConfigItem);
    EXPECT_EQ(eseInstallRecognitionService(instance, wrong.data()), kEseErrNoConfigItem);
    EXPECT_EQ(eseInstallacousticBaseformService(instance, wrong.data()), kEseErrNoConfigItem);
    EXPECT_EQ(eseRequestInputAudio(instance, nullptr), kEseErrNullArgument);
}

TEST_F(ModuleManagerTest, QueueAttributesSizeThePorts)
{
    const int32_t forty = 40, pcm = 1000, ranks = 7;
    // The attributes are set before the port and the service are created, so the queues are built
    // with these sizes.
    ASSERT_EQ(eseSetAttr(instance, 1, &pcm), 0);
    ASSERT_EQ(eseSetAttr(instance, 2, &forty), 0);
    ASSERT_EQ(eseSetAttr(instance, 3, &ranks), 0);
    const int32_t port = eseRequestInputAudio(instance, record.data());
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    ASSERT_GT(port, 0);
    ASSERT_GT(reco, 0);
    auto* audio = static_cast<CEseAudioPort*>(object(port));
    EXPECT_EQ(audio->GetPortModuleKind(), kEseModPcmPort);
    EXPECT_EQ(audio->GetFeedStage(), 1);
    EXPECT_EQ(audio->GetPortModule()->GetCapacity(), 2000u);  // 1000 two-byte samples
    EXPECT_EQ(portModule(reco, kEseModFeaturePort)->GetCapacity(), 40u * 13u * 4u);  // 520 items of 4 bytes
    // 7 x 4 x 2 = 56 bytes.
    EXPECT_EQ(portModule(reco, kEseModRankPort)->GetCapacity(), 7u * 4u * 2u);
    // The port remembers the record's item, not the copy it was configured with.
    EseConfigItem item;
    ASSERT_TRUE(eseFindConfigItem(record.data(), 5, 6, &item));
    // Addresses are compared, so an equal copy of the item would fail here.
    EXPECT_EQ(audio->GetPortModule()->GetConfig(), item.data);
}

TEST_F(ModuleManagerTest, ConnectingSharersToDifferentPortsRebuildsWithoutSharing)
{
    const int32_t portA = eseRequestInputAudio(instance, record.data());
    const int32_t portB = eseRequestInputAudio(instance, record.data());
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    ASSERT_EQ(serviceConnectAudio(portA, reco), 0);
    // One front end can't read from two audio ports, so this call must give the second service a
    // network of its own.
    ASSERT_EQ(serviceConnectAudio(portB, acbf), 0);
    EXPECT_NE(module(reco, kEseModFrontEnd), module(acbf, kEseModFrontEnd));
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetRefCount(), 1);
    EXPECT_EQ(module(acbf, kEseModFrontEnd)->GetRefCount(), 1);
    // The new front end has to write to its own service's feature port, not to the one it used to
    // share.
    EXPECT_EQ(module(acbf, kEseModFrontEnd)->GetOutputPort(), portModule(acbf, kEseModFeaturePort));
    EXPECT_EQ(manager().CountConnections(static_cast<CEseAudioPort*>(object(portA))), 1);
}

TEST_F(ModuleManagerTest, ConnectingSharersToOnePortKeepsSharing)
{
    const int32_t port = eseRequestInputAudio(instance, record.data());
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    ASSERT_EQ(serviceConnectAudio(port, acbf), 0);
    EXPECT_EQ(module(reco, kEseModFrontEnd), module(acbf, kEseModFrontEnd));
    EXPECT_EQ(module(reco, kEseModFrontEnd)->GetRefCount(), 2);
    // Connections are counted per service, so two are reported although a single front end reads
    // the port.
    EXPECT_EQ(manager().CountConnections(static_cast<CEseAudioPort*>(object(port))), 2);
}

TEST_F(ModuleManagerTest, FailedRebuildOnConnectKeepsTheSharedNetwork)
{
    const int32_t portA = eseRequestInputAudio(instance, record.data());
    const int32_t portB = eseRequestInputAudio(instance, record.data());
    const int32_t reco = eseInstallRecognitionService(instance, record.data());
    const int32_t acbf = eseInstallacousticBaseformService(instance, record.data());
    ASSERT_EQ(serviceConnectAudio(portA, reco), 0);
    // This is set only now because the installs and the first connection need a working factory.
    // It stays set to the end, so the last connection succeeds only if it makes no new front end.
    factory.failKind = kEseModFrontEnd;  // the unshared rebuild cannot make its own front end
    EXPECT_EQ(serviceConnectAudio(portB, acbf), kEseErrNoMemory);
    // The old modules must still be in place after the failure, so they can't be given up before
    // the replacement is complete.
    ASSERT_NE(module(acbf, kEseModFrontEnd), nullptr);
    EXPECT_EQ(module(acbf, kEseModFrontEnd), module(reco, kEseModFrontEnd));
    EXPECT_NE(module(acbf, kEseModBaseformDecoder), nullptr);
    EXPECT_NE(portModule(acbf, kEseModRankPort), nullptr);
    // The service is whole: it can still join the port its sharer uses.
    EXPECT_EQ(serviceConnectAudio(portA, acbf), 0);
    EXPECT_EQ(manager().CountConnections(static_cast<CEseAudioPort*>(object(portA))), 2);
}

// Translation lists of the ral calls: system error codes (Windows numbering) or wait results, paired with the
// RALRC each call reports, in the order they are searched. Values as the layer's interface defines them.
#include "ral_translate.h"

namespace ral {
namespace {

constexpr Translation kBinCreate[] = {{5, 10016}, {8, 10017}, {14, 10017}, {100, 10002}, {104, 10002}, {1130, 10017}};
constexpr Translation kBinDelete[] = {{5, 10016},   {6, 10003},   {8, 10017},    {14, 10017},
                                      {101, 10040}, {102, 10003}, {1130, 10017}, {1435, 10003}};
constexpr Translation kBinSignal[] = {{5, 10016},   {6, 10004},   {8, 10017},   {14, 10017},  {101, 10040},
                                      {104, 10004}, {105, 10004}, {298, 10005}, {1130, 10017}};
constexpr Translation kBinTest[] = {{128, 10041}, {0, 10041}, {258, 10042}};
constexpr Translation kMutCreate[] = {{5, 10016}, {8, 10017}, {14, 10017}, {100, 10030}, {104, 10030}, {1130, 10017}};
constexpr Translation kMutDelete[] = {{5, 10016},   {6, 10031},   {8, 10017},    {14, 10017},
                                      {101, 10040}, {102, 10031}, {1130, 10017}, {1435, 10031}};
constexpr Translation kMutSignal[] = {{5, 10016},   {6, 10032},   {8, 10017},   {14, 10017},  {101, 10040},
                                      {103, 10032}, {104, 10032}, {105, 10032}, {298, 10032}, {1130, 10017}};
constexpr Translation kMutTestWait[] = {{0, 10041}, {128, 10041}, {258, 10042}};
constexpr Translation kMutTestError[] = {{5, 10016},   {6, 10033},   {8, 10017},   {14, 10017},  {101, 10040},
                                         {103, 10033}, {104, 10033}, {105, 10033}, {121, 10042}, {1130, 10017}};
constexpr Translation kTask[] = {{5, 10016}, {8, 10017}, {14, 10017}, {1444, 10024}};
constexpr Translation kEvCreate[] = {{183, 10044}, {5, 10016}, {8, 10017}, {14, 10017}};
constexpr Translation kEvDelete[] = {{5, 10016},   {6, 10008},   {8, 10017},    {14, 10017},
                                     {101, 10040}, {102, 10008}, {1130, 10017}, {1435, 10008}};
constexpr Translation kEvOperation[] = {{5, 10016}, {6, 10033}, {8, 10017}, {14, 10017}, {121, 10042}, {258, 10051}};

}  // namespace

constinit const TranslationList kBinarySemaphoreCreateList{kBinCreate};
constinit const TranslationList kBinarySemaphoreDeleteList{kBinDelete};
constinit const TranslationList kBinarySemaphoreSignalList{kBinSignal};
constinit const TranslationList kBinarySemaphoreTestList{kBinTest};
constinit const TranslationList kMutexCreateList{kMutCreate};
constinit const TranslationList kMutexDeleteList{kMutDelete};
constinit const TranslationList kMutexSignalList{kMutSignal};
constinit const TranslationList kMutexTestWaitList{kMutTestWait};
constinit const TranslationList kMutexTestErrorList{kMutTestError};
constinit const TranslationList kTaskList{kTask};
constinit const TranslationList kEventCreateList{kEvCreate};
constinit const TranslationList kEventDeleteList{kEvDelete};
constinit const TranslationList kEventOperationList{kEvOperation};

RALRC translate(TranslationList list, RalWord value)
{
    for (const Translation& t : list) {
        if (t.system == value) return t.rc;
    }
    return RALRC_SYSTEM_ERROR;
}

}  // namespace ral

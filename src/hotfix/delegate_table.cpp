#include "hotfix/delegate_table.h"

#include <stdexcept>

namespace hotshell {
namespace {

using namespace script_type;

constexpr DelegateRow Action(int number, std::string_view a = {}, std::string_view b = {},
                             std::string_view c = {}) {
  const std::uint8_t count = !c.empty() ? 3 : !b.empty() ? 2 : !a.empty() ? 1 : 0;
  return {number, DelegateRegistration::kAction, {a, b, c}, count, {}, std::nullopt};
}

constexpr DelegateRow Function(int number, std::string_view result, std::string_view a,
                               std::string_view b = {}) {
  const std::uint8_t count = !b.empty() ? 2 : 1;
  return {number, DelegateRegistration::kFunction, {a, b, {}}, count, result, std::nullopt};
}

constexpr DelegateRow Convert(int number, ConvertorId id) {
  return {number, DelegateRegistration::kConvertor, {}, 0, {}, id};
}

constexpr std::array<DelegateRow, kDelegateRowCount> kRows = {{
    Action(1, kScrollListItem, kObject),
    Action(2, kScrollListItem, kScrollListView),
    Function(3, kScrollListItem, kScrollListView, kInt),
    Function(4, kStaggeredGridItem, kStaggeredGridView, kInt),
    Action(5, kFloat),
    Action(6, kFloat, kFloat),
    Action(7, kObject),
    Action(8, kColor),
    Action(9, kColor, kObject),
    Action(10, kVector2),
    Action(11, kVector3),
    Action(12, kFloat, kObject),
    Action(13, kTweenEvent),
    Action(14, kInt),
    Action(15, kInt, kInt),
    Action(16, kInt, kObject),
    Action(17, kString),
    Action(18, kBool),
    Action(19, kString, kString),
    Action(20, kString, kBytes),
    Action(21, kString, kBool),
    Action(22, kString, kObject),
    Action(23, kObject, kObject),
    Action(24, kAudioClip),
    Action(25, kSceneObject),
    Action(26, kTouchFinger),
    Action(27, kTouchFingerList),
    Action(28, kTimeLine),
    Action(29, kHttpRequest, kHttpResponse),
    Convert(30, ConvertorId::kHttpRequestFinished),
    Action(31, kHttpRequest, kLong, kLong),
    Convert(32, ConvertorId::kHttpDownloadProgress),
    Function(33, kBool, kString),
    Convert(34, ConvertorId::kStringPredicate),
    Action(35, kTrackEntryCallback),
    Convert(36, ConvertorId::kTrackEntryCallback),
    Action(37, kTrackEntryEventCallback),
    Action(38, kTrackEntry, kAnimationEvent),
    Convert(39, ConvertorId::kTrackEntryEventCallback),
    Action(40, kTrackEntry),
    Function(41, kBool, kHotFixAbsClass),
    Convert(42, ConvertorId::kHotFixAbsClassPredicate),
    Action(43, kUIAction),
    Convert(44, ConvertorId::kUIAction),
    Action(45, kUIActionVector2),
    Convert(46, ConvertorId::kUIActionVector2),
    Action(47, kUIActionVector3),
    Convert(48, ConvertorId::kUIActionVector3),
    Action(49, kUIActionBool),
    Convert(50, ConvertorId::kUIActionBool),
    Action(51, kUIActionInt),
    Convert(52, ConvertorId::kUIActionInt),
    Action(53, kUIActionFloat),
    Convert(54, ConvertorId::kUIActionFloat),
    Action(55, kUIEventData),
    Action(56, kUIActionEventData),
    Convert(57, ConvertorId::kUIActionEventData),
    Function(58, kBool, kObject),
    Convert(59, ConvertorId::kScriptObjectPredicate),
    Action(60, kScrollListView, kScrollListItem),
    Function(61, kBool, kUIRaycastHit),
    Convert(62, ConvertorId::kRaycastHitPredicate),
    Action(63, kBool, kObject),
    Action(64, kTcpMessage),
    Action(65, kLong, kLong),
}};

constexpr std::array<ConvertorInfo, kConvertorCount> kConvertors = {{
    {ConvertorId::kHttpRequestFinished, "C1", kHttpRequestFinished, 29},
    {ConvertorId::kHttpDownloadProgress, "C2", kHttpDownloadProgress, 31},
    {ConvertorId::kStringPredicate, "C3", "System.Predicate<System.String>", 33},
    {ConvertorId::kTrackEntryCallback, "C4", kTrackEntryCallback, 40},
    {ConvertorId::kTrackEntryEventCallback, "C5", kTrackEntryEventCallback, 38},
    {ConvertorId::kHotFixAbsClassPredicate, "C6", "System.Predicate<HotFixAbsClass>", 41},
    {ConvertorId::kUIAction, "C7", kUIAction, 0},
    {ConvertorId::kUIActionVector2, "C8", kUIActionVector2, 10},
    {ConvertorId::kUIActionVector3, "C9", kUIActionVector3, 11},
    {ConvertorId::kUIActionBool, "C10", kUIActionBool, 18},
    {ConvertorId::kUIActionInt, "C11", kUIActionInt, 14},
    {ConvertorId::kUIActionFloat, "C12", kUIActionFloat, 5},
    {ConvertorId::kUIActionEventData, "C13", kUIActionEventData, 55},
    {ConvertorId::kScriptObjectPredicate, "C14", "System.Predicate<System.Object>", 58},
    {ConvertorId::kRaycastHitPredicate, "C15", "System.Predicate<UIRaycastHit>", 61},
}};

// Row n sits at index n - 1, and each convertor at the index of its id; checked once here so
// that a reordered edit fails the build instead of registering the wrong kind.
constexpr bool RowsNumberedInOrder() {
  for (int i = 0; i < kDelegateRowCount; ++i) {
    if (kRows[i].number != i + 1) return false;
  }
  for (int i = 0; i < kConvertorCount; ++i) {
    if (static_cast<int>(kConvertors[i].id) != i + 1) return false;
    const int source = kConvertors[i].source_row;
    if (source != 0 && kRows[source - 1].registration == DelegateRegistration::kConvertor) return false;
  }
  return true;
}
static_assert(RowsNumberedInOrder());

}  // namespace

runtime::DelegateKind DelegateRow::Kind() const {
  if (registration == DelegateRegistration::kConvertor) {
    throw std::logic_error("a convertor row has no kind of its own");
  }
  runtime::DelegateKind kind;
  kind.result = std::string(result);
  for (std::uint8_t i = 0; i < param_count; ++i) kind.params.emplace_back(params[i]);
  return kind;
}

std::span<const DelegateRow> DelegateRows() { return kRows; }

std::span<const ConvertorInfo> Convertors() { return kConvertors; }

const ConvertorInfo& ConvertorFor(ConvertorId id) {
  return kConvertors[static_cast<int>(id) - 1];
}

runtime::DelegateKind ConvertorSourceKind(ConvertorId id) {
  const int source = ConvertorFor(id).source_row;
  if (source == 0) return runtime::DelegateKind{};
  return kRows[source - 1].Kind();
}

}  // namespace hotshell

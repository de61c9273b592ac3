#include "src/data/kinds/RAdminListConfig.h"

#include "src/comm/QvcConfigRPCs.h"
#include "src/shared/global/QvgFuncs.h"

RTL_CLASS_IMPL(TRAdminList_Config, TRAdminObjList)  // the table base has no class reference of its own

namespace {

using C = TRAdminObj_Config;
using I = TRConfigItem;
using attr::Null;
using attr::Set;
using attr::SetNull;
using namespace attr;  // the Read flags

constexpr int SystemConfig = 1;  // the object the data manager reads

template <class T>
attr::Def<T> Rule(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule) {
  attr::Def<T> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  return d;
}

const attr::Table<C>& ConfigAttributes() {
  static const attr::Table<C> table = [] {
    using D = attr::Def<C>;
    D description = TextAttr<C>(30003, ftText, RStr | StrEmptyIfNull, Set::Description, Null::Text, SetNull::Flag,
                                &C::Description, true);
    D lastUpdate = Rule<C>(30005, ftDateTime, RStr | RDbl | DateText, Set::Now, Null::Double, SetNull::NotSettable);
    lastUpdate.DblField = &C::LastUpdate;
    D obsoleteDate =
        Rule<C>(30006, ftDateTime, RStr | RDbl | DateText, Set::ObsoleteDate, Null::Double, SetNull::NotSettable);
    obsoleteDate.ObsoleteDate = true;
    D itemCount = Rule<C>(30007, ftInteger, RInt, Set::ReadOnly, Null::None, SetNull::NotSettable);
    itemCount.Counter = [](const C& o) { return static_cast<int>(o.Items.size()); };
    return attr::Table<C>(
        30001,
        {TextAttr<C>(30001, ftText, RStr, Set::Name, Null::Empty, SetNull::EmptyError, &C::Name, false),
         TextAttr<C>(30002, ftText, RStr, Set::DisplayNameChanged, Null::Empty, SetNull::EmptyError, &C::DisplayName,
                     false),
         description,
         Rule<C>(30004, ftReference, 0, Set::Touch, Null::Always, SetNull::MarkOnClear),
         lastUpdate,
         obsoleteDate,
         itemCount,
         // The item attributes, seen from the object.
         Rule<C>(30008, ftInteger, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
         Rule<C>(30009, ftText, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
         Rule<C>(30010, ftText, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable)});
  }();
  return table;
}

// The items' table: the object's own attributes answer the item operations
// too (read-only, most without a null state).
attr::Table<I> ItemAttributes() {
  using D = attr::Def<I>;
  auto text = [](int id, QString I::*field, Set set = Set::None) {
    return TextAttr<I>(id, ftNone, RStr, set, Null::None, SetNull::None, field, false);
  };
  D value = TextAttr<I>(30009, ftText, RStr | StrEmptyIfNull, Set::Text, Null::Text, SetNull::TextNull, &I::Value, true);
  D range = TextAttr<I>(30010, ftText, RStr, Set::ReadOnly, Null::Text, SetNull::NotSettable, &I::ValueRange, false);
  D modified = Rule<I>(30017, ftNone, RDbl, Set::None, Null::None, SetNull::None);
  modified.DblField = &I::ItemLastModified;
  return attr::Table<I>(
      30001,
      {Rule<I>(30001, ftText, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
       Rule<I>(30002, ftText, 0, Set::ReadOnly, Null::NoState, SetNull::None),
       Rule<I>(30003, ftText, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
       Rule<I>(30004, ftReference, 0, Set::ReadOnly, Null::Always, SetNull::NotSettable),
       Rule<I>(30005, ftDateTime, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
       Rule<I>(30006, ftDateTime, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
       Rule<I>(30007, ftInteger, 0, Set::ReadOnly, Null::NoState, SetNull::NotSettable),
       IntAttr<I>(30008, ftInteger, RInt, Set::ReadOnly, Null::None, SetNull::NotSettable, &I::ConfigType, false),
       value,
       range,
       text(30011, &I::Name),
       IntAttr<I>(30012, ftNone, RInt, Set::None, Null::None, SetNull::None, &I::DataType, false),
       text(30013, &I::Description),
       text(30014, &I::NeedServerRestart),
       text(30015, &I::NeedClientRefresh),
       text(30016, &I::ItemCategories, Set::Text),
       modified,
       IntAttr<I>(30018, ftNone, RRef, Set::None, Null::None, SetNull::None, &I::ItemLastModUser, false),
       text(30019, &I::ItemVersionStr)});
}

}  // namespace

const kind::Policy& TRAdminList_Config::KindPolicy() const {
  static const kind::Policy policy = [] {
    kind::Policy p;
    p.NameAttr = 30001;
    p.LastUpdateAttr = 30005;
    // A held, locked configuration keeps what the user made of it.
    p.Names = kind::NamesVsLocks::SkipLocked;
    p.NamesObsoleteFromDate = true;
    p.Empty = kind::EmptyDefine::NotSent;
    return p;
  }();
  return policy;
}

const attr::Table<TRAdminObj_Config>& TRAdminList_Config::Attributes() const { return ConfigAttributes(); }

std::vector<const attr::ChildSetBase<TRAdminObj_Config>*> TRAdminList_Config::ChildSets() const {
  static const attr::ChildSet<C, I> items(&C::Items, ItemAttributes());
  return {&items};
}

// ---- Loading

std::unique_ptr<TQvcRemoteProc> TRAdminList_Config::CreateGetNamesRPC() {
  return std::make_unique<TQvcRPC_GetConfigurationNames>(FConnection);
}

void TRAdminList_Config::HandleGetNamesReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetConfigurationNames&>(request);
  for (int i = 0; i < r.Count; ++i) TakeNamesRow(r.GetKey(i), r.GetName(i), r.GetDisplayName(i), r.GetObsoleteDate(i));
}

std::unique_ptr<TQvcRemoteProc> TRAdminList_Config::CreateGetFullRPC(bool) {
  return std::make_unique<TQvcRPC_GetFullConfig>(FConnection, FCurObj->Key());
}

namespace {
QString Trimmed(const QString& text) {
  const QString t = text.trimmed();
  return t == ResNull ? QString() : t;
}
}  // namespace

void TRAdminList_Config::HandleGetFullReturn(TQvcRemoteProc& request) {
  auto& r = static_cast<TQvcRPC_GetFullConfig&>(request);
  auto* o = static_cast<TRAdminObj_Config*>(FCurObj);
  o->Description = r.Description;
  o->LastUpdate = r.LastUpdate;
  o->SetObsoleteDate(r.ObsoleteDate);
  o->DisplayName = r.DisplayName;
  o->LastModUser = r.LastModUser;
  o->LastModified = r.LastModified;
  o->Categories = r.Categories;
  o->VersionStr = r.VersionStr;
  o->Items.clear();
  o->Items.reserve(static_cast<size_t>(std::max(r.ItemCount, 0)));
  for (int i = 0; i < r.ItemCount; ++i) {
    auto item = std::make_unique<TRConfigItem>(r.GetItemKey(i));
    item->Name = r.GetItemName(i).trimmed();
    item->DataType = r.GetItemDataType(i);
    const QString value = r.GetItemValue(i).trimmed();
    item->Value = value;
    if (item->DataType == ftDateTime) {
      try {
        item->SetServerDate(value, attr::FormatDate(StrToFloatAnySeparator(value)));
      } catch (const Exception&) {  // no number: the text as it came
      }
    }
    item->ConfigItem = item->ConfigType;
    item->ValueRange = Trimmed(r.GetItemValueRange(i));
    item->NeedServerRestart = r.GetItemNeedServerRestart(i) > 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    item->NeedClientRefresh = r.GetItemNeedClientRefresh(i) > 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    item->Description = r.GetItemDescription(i);
    item->ItemCategories = Trimmed(r.GetItemCategories(i));
    item->ItemLastModified = r.GetItemLastModified(i);
    item->ItemLastModUser = r.GetItemLastModUser(i);
    item->ItemVersionStr = Trimmed(r.GetItemVersionStr(i));
    o->Items.push_back(std::move(item));
  }
}

// ---- Define

bool TRAdminList_Config::DefineObjects() {
  TQvcRPC_DefineConfiguration request(FConnection);
  for (const TRAdminObj_Config* o : ChangedObjects()) {
    request.AddConfiguration(o->Key(), o->Name, o->DisplayName, o->Description, o->Obsolete(), o->LastModUser,
                             o->LastModified, o->Categories, o->VersionStr);
    for (const auto& item : o->Items)
      request.AddConfigItem(item->ConfigType, item->DefineValue(), item->ItemLastModUser, item->ItemLastModified,
                            item->ItemCategories, item->ItemVersionStr);
  }
  return SendDefine(request, request.ObjectCount());
}

// ---- Configuration object 1

const TRConfigItem* TRAdminList_Config::SystemItem(int index) const {
  const TRAdminObj_Config* o = FindTyped(SystemConfig);
  if (!o || index < 0 || index >= static_cast<int>(o->Items.size())) return nullptr;
  return o->Items[static_cast<size_t>(index)].get();
}

int TRAdminList_Config::ConfigItemCount() const {
  const TRAdminObj_Config* o = FindTyped(SystemConfig);
  return o ? static_cast<int>(o->Items.size()) : 0;
}

QString TRAdminList_Config::ConfigItemName(int index) const {
  const TRConfigItem* item = SystemItem(index);
  return item ? item->Name : QString();
}

QString TRAdminList_Config::ConfigItemValue(int index) const {
  const TRConfigItem* item = SystemItem(index);
  return item ? item->Value : QString();
}

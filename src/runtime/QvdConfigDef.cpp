#include "src/runtime/QvdConfigDef.h"

#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvdConfigItem, TObject)
RTL_CLASS_IMPL(TQvdToolDef, TObject)
RTL_CLASS_IMPL(TQvdToolSet, TObject)
RTL_CLASS_IMPL(TQvdColDef, TObject)
RTL_CLASS_IMPL(TQvdColSet, TObject)
RTL_CLASS_IMPL(TQvdTabDef, TObject)
RTL_CLASS_IMPL(TQvdTabSet, TObject)
RTL_CLASS_IMPL(TQvdViewDef, TObject)
RTL_CLASS_IMPL(TQvdViewSet, TObject)
RTL_CLASS_IMPL(TQvdConfigDef, TQvdStructObj)
RTL_CLASS_IMPL(TQvdConfigDefClass, TQvdStructObjectClass)

namespace {

TraceContext ObjCtx(const TObject* o) { return {o->ClassType(), o, tcObjects}; }
TraceContext ClassCtx(const TObject* o) { return {o->ClassType(), o, tcClasses}; }

const QString kBlankValue = QStringLiteral("Blank Value");
constexpr int kDetailsParam = 99;

[[noreturn]] void RaiseItemError(const TObject* def, const char* method, const QString& detail) {
  throw EQvgException::CreateMsgParams(
      41280, CreateMsgDebug(QString::fromLatin1(def->ClassName()), QString::fromLatin1(method), QString(), true,
                            QString(), QString()),
      true, {kDetailsParam}, {detail});
}

// The list framing of a set: its count, the members, the end mark.
void WriteTools(TRCacheStream& s, const TQvdToolSet& set) {
  s.WriteCount(static_cast<int32_t>(set.Tools.size()));
  for (const auto& t : set.Tools) s.WriteInt(t->FnOp);
  s.WriteCount(-1);
}

void ReadTools(TRCacheStream& s, TQvdToolSet& set) {
  const int32_t n = s.ReadCount();
  for (int32_t i = 0; i < n; ++i) set.AddTool(s.ReadInt());
  s.ReadCount();
}

void WriteViews(TRCacheStream& s, const TQvdViewSet& views) {
  s.WriteCount(static_cast<int32_t>(views.Views.size()));
  for (const auto& v : views.Views) {
    s.WriteInt(v->FnPanel);
    s.WriteClass(v->FnViewClassKey);
    s.WriteFact(v->FnViewTitleFactKey, true);
    WriteTools(s, v->Tools);
    s.WriteCount(static_cast<int32_t>(v->Columns.Columns.size()));
    for (const auto& c : v->Columns.Columns) {
      s.WriteFact(c->FnFact, true);
      s.WriteInt(c->FnWidth);
      s.WriteStr(c->ColumnText);
    }
    s.WriteCount(-1);
    s.WriteCount(static_cast<int32_t>(v->Tabs.Tabs.size()));
    for (const auto& t : v->Tabs.Tabs) {
      s.WriteInt(t->FnPanel);
      s.WriteFact(t->FnBinRef, true);
      s.WriteFact(t->FnOperationKey, true);
      WriteTools(s, *t->Tools);
    }
    s.WriteCount(-1);
  }
  s.WriteCount(-1);
}

void ReadViews(TRCacheStream& s, TQvdViewSet& views) {
  const int32_t n = s.ReadCount();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t panel = s.ReadInt();
    const int32_t viewClass = s.ReadClass();
    const int32_t title = s.ReadFact(true);
    TQvdViewDef* v = views.AddView(panel, viewClass, title);
    ReadTools(s, v->Tools);
    const int32_t columns = s.ReadCount();
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t fact = s.ReadFact(true);
      const int32_t width = s.ReadInt();
      v->Columns.AddCol(fact, width, s.ReadStr());
    }
    s.ReadCount();
    const int32_t tabs = s.ReadCount();
    for (int32_t t = 0; t < tabs; ++t) {
      const int32_t tabPanel = s.ReadInt();
      const int32_t binRef = s.ReadFact(true);
      const int32_t op = s.ReadFact(true);
      auto tools = std::make_unique<TQvdToolSet>();
      ReadTools(s, *tools);
      v->Tabs.AddTab(tabPanel, binRef, op, std::move(tools));
    }
    s.ReadCount();
  }
  s.ReadCount();
}

}  // namespace

// ---- Items and the view structure -------------------------------------------------------

int TQvdConfigItem::AsInteger() const {
  bool ok = false;
  const int value = Value.toInt(&ok);
  if (!ok) throw EQvgConfigItemConversionError(QStringLiteral("'%1' is not a valid integer value").arg(Value), 0);
  return value;
}

TQvdToolDef* TQvdToolSet::AddTool(int32_t op) {
  Tools.push_back(std::make_unique<TQvdToolDef>());
  Tools.back()->FnOp = op;
  return Tools.back().get();
}

TQvdFactDef* TQvdColDef::FactDef() const {
  return FnFact > 0 && g_QvdCache ? g_QvdCache->GetFactDef(FnFact) : nullptr;
}

TQvdColDef* TQvdColSet::AddCol(int32_t fact, int32_t width, const QString& text) {
  Columns.push_back(std::make_unique<TQvdColDef>());
  TQvdColDef* c = Columns.back().get();
  c->FnFact = fact;
  c->FnWidth = width;
  c->ColumnText = text;
  return c;
}

TQvdTabDef* TQvdTabSet::AddTab(int32_t panel, int32_t binRef, int32_t operationKey,
                               std::unique_ptr<TQvdToolSet> tools) {
  Tabs.push_back(std::make_unique<TQvdTabDef>());
  TQvdTabDef* t = Tabs.back().get();
  t->FnPanel = panel;
  t->FnBinRef = binRef;
  t->FnOperationKey = operationKey;
  t->Tools = tools ? std::move(tools) : std::make_unique<TQvdToolSet>();
  return t;
}

TQvdViewDef::TQvdViewDef() {
  Columns.ViewDef = this;
  Tabs.ViewDef = this;
}

TQvdViewDef* TQvdViewSet::AddView(int32_t panel, int32_t viewClassKey, int32_t viewTitleFactKey) {
  if (viewClassKey < 0 || viewClassKey > TRCacheStream::kMaxClass)
    throw EQvgException::CreateFmt("View class key %d is out of bounds.", viewClassKey);
  Views.push_back(std::make_unique<TQvdViewDef>());
  TQvdViewDef* v = Views.back().get();
  v->FnPanel = panel;
  v->FnViewClassKey = viewClassKey;
  v->FnViewTitleFactKey = viewTitleFactKey;
  v->ConfigDef = ConfigDef;
  ConfigDef->ViewsByClass[static_cast<size_t>(viewClassKey)] = v;
  return v;
}

// ---- The configuration ------------------------------------------------------------------

TQvdConfigDef::TQvdConfigDef(int key, TQvdObjectClass* owner, TDateTime) : TQvdStructObj(key, owner, 0) {}

TQvdConfigDef::~TQvdConfigDef() = default;

TQvdConfigItem* TQvdConfigDef::GetConfigItem(int index) const {
  if (index < 0 || index >= ItemEntries())
    RaiseItemError(this, "GetConfigItem", QStringLiteral("Invalid Index provided for GetConfigItem."));
  return Items[static_cast<size_t>(index)].second.get();
}

void TQvdConfigDef::AddConfigItem(int itemType, const QString& value) {
  // Every type up to the one given gets a slot: a type from outside would pad without bound.
  if (itemType < 0 || itemType > kMaxItemType)
    RaiseItemError(this, "AddConfigItem", QStringLiteral("Invalid item type %1 provided for AddConfigItem.").arg(itemType));
  while (ItemEntries() <= itemType) Items.emplace_back(kBlankValue, TQvdConfigItem::CreateBlank(kBlankValue));
  Items[static_cast<size_t>(itemType)] = {value, std::make_unique<TQvdConfigItem>(value)};
}

void TQvdConfigDef::ClearItems() { Items.clear(); }

int TQvdConfigDef::ProgramMajorVersion() {
  QString version = VantorVersion();
  qint32 major = 0;
  ExtractLeadingInt(version, major);
  return major;
}

void TQvdConfigDef::WriteSelf(TRCacheStream& stream) const { WriteRecord(stream, ProgramMajorVersion()); }
void TQvdConfigDef::ReadSelf(TRCacheStream& stream) { ReadRecord(stream, ProgramMajorVersion()); }

void TQvdConfigDef::WriteRecord(TRCacheStream& stream, int programVersion) const {
  TraceScope trace("WriteSelf", ObjCtx(this));
  TQvdStructObj::WriteSelf(stream);
  // The record counts the pairs it holds: an item of type 0, or a type the
  // server sent twice, is not a pair of its own.
  std::vector<int> written;
  for (int i = 1; i < ItemEntries(); ++i)
    if (!Items[static_cast<size_t>(i)].second->Blank) written.push_back(i);
  const int32_t pairs = static_cast<int32_t>(written.size());
  stream.WriteInt(ItemValue1);
  stream.WriteInt(ItemValue2);
  stream.WriteInt(ItemValue3);
  stream.WriteInt(pairs);
  for (int i : written) {
    stream.WriteInt(i);
    stream.WriteStr(Items[static_cast<size_t>(i)].second->Value);
  }
  if (programVersion >= 5)
    stream.WriteKey(ServerLoaded);
  else
    WriteTools(stream, ToolSet);
  stream.WriteCount(pairs);
  if (programVersion < 5) WriteViews(stream, ViewSet);
  stream.WriteCount(-1);
}

void TQvdConfigDef::ReadRecord(TRCacheStream& stream, int programVersion) {
  TraceScope trace("ReadSelf", ObjCtx(this));
  TQvdStructObj::ReadSelf(stream);
  ItemValue1 = stream.ReadInt();
  ItemValue2 = stream.ReadInt();
  ItemValue3 = stream.ReadInt();
  ItemCount = stream.ReadInt();
  ClearItems();
  Items.emplace_back(kBlankValue, TQvdConfigItem::CreateBlank(kBlankValue));
  for (int32_t i = 0; i < ItemCount; ++i) {
    const int32_t type = stream.ReadInt();
    AddConfigItem(type, stream.ReadStr());
  }
  if (programVersion > 4)
    ServerLoaded = stream.ReadKey();
  else
    ReadTools(stream, ToolSet);
  stream.ReadCount();
  if (programVersion < 5) ReadViews(stream, ViewSet);
  stream.ReadCount();
}

// ---- The container ----------------------------------------------------------------------

void TQvdConfigDefClass::ReLoad(TQvcRPC_Validate* validate) {
  std::vector<int> keys;
  int key = 0;
  while (validate && validate->NextObj(key)) keys.push_back(key);
  ReLoadKeys(keys);
}

void TQvdConfigDefClass::ReLoadKeys(const std::vector<int>& keys) {
  TraceScope trace("ReLoad", ClassCtx(this));
  TQvcRPC_GetPartConfig rpc(Cache->QvConnection);
  for (int key : keys) {
    DeleteObjByKey(key);
    rpc.SetParams(key);
    rpc.Call();
    if (!rpc.Succeeded() || rpc.Name.isEmpty()) continue;
    LoadConfig(rpc, key);
    if (OnObjectRefreshed) OnObjectRefreshed();
  }
  TQvdStructObjectClass::ReLoad(nullptr);
}

void TQvdConfigDefClass::LoadConfig(const TQvcRPC_GetPartConfig& r, int key) {
  TraceScope trace("LoadConfig", ClassCtx(this));
  // Built whole before it is filed, so a configuration that fails stays out.
  auto def = std::make_unique<TQvdConfigDef>(key, this);
  def->Name = r.Name;
  def->DisplayName = r.ConfigDisplayName;
  def->ItemValue1 = r.GetItem(0);
  def->ItemValue2 = r.GetItem(1);
  def->ItemValue3 = r.GetItem(2);
  def->ItemCount = r.ConfigItemCount;
  for (int i = 0; i < r.ConfigItemCount; ++i) {
    const int type = r.GetItemType(i);
    if (type < 1)
      RaiseItemError(def.get(), "LoadConfig",
                     QStringLiteral("Invalid item type %1 provided for configuration %2.").arg(type).arg(key));
    def->AddConfigItem(type, r.GetStrItem(i));
  }
  def->ServerLoaded = 1;
  def->SetComplete(true);
  AddObj(std::move(def));
}

std::unique_ptr<TQvdStructObjectClass> NewConfigDefClass(TQvdCache& cache) {
  return std::make_unique<TQvdConfigDefClass>(&cache, qvd::ConfigDefs);
}

// The cache's lookup of configuration 1 lives beside the configuration it answers.
TQvdConfigDef* TQvdCache::GetConfigDef() const {
  TQvdObjectClass* configs = GetObjClass(qvd::ConfigDefs);
  if (!configs)
    throw EQvgObjectNotFound::CreateMsgParams(40953, nullptr, true, {114, 116, 2},
                                              {QString::number(qvd::ConfigDefs), QString(), QStringLiteral("1")});
  return dynamic_cast<TQvdConfigDef*>(configs->GetObj(1, false));
}

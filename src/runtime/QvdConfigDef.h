#pragma once
// A configuration of the server as the runtime client keeps it (class 3):
// its items, texts filed under their item type, the first three read as
// integers, and the views with their tools, columns and tabs. Item 44 of
// configuration 1 is the offset of object keys in key-adjusted classes.
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "src/runtime/QvdObjectClass.h"
#include "src/shared/global/QvgException.h"

class TQvcRPC_GetPartConfig;
class TQvdConfigDef;
class TQvdViewDef;

QVG_EXCEPTION_CLASS(EQvgConfigItemConversionError, EQvgException)

class TQvdConfigItem : public TObject {
  RTL_CLASS(TQvdConfigItem)
 public:
  explicit TQvdConfigItem(const QString& value, bool blank = false) : Value(value), Blank(blank) {}
  static std::unique_ptr<TQvdConfigItem> CreateBlank(const QString& value) {
    return std::make_unique<TQvdConfigItem>(value, true);
  }
  QString GetValue() const { return Value; }
  // EQvgConfigItemConversionError with the conversion's own message when the text is no integer.
  int AsInteger() const;

  QString Value;
  bool Blank = false;
};

class TQvdToolDef : public TObject {
  RTL_CLASS(TQvdToolDef)
 public:
  int32_t FnOp = 0;
};

class TQvdToolSet : public TObject {
  RTL_CLASS(TQvdToolSet)
 public:
  TQvdToolDef* AddTool(int32_t op);
  std::vector<std::unique_ptr<TQvdToolDef>> Tools;
};

class TQvdColDef : public TObject {
  RTL_CLASS(TQvdColDef)
 public:
  // The cache's definition of the column's fact; null for fact 0 or less.
  TQvdFactDef* FactDef() const;
  int32_t FnFact = 0;
  int32_t FnWidth = 0;
  QString ColumnText;
};

class TQvdColSet : public TObject {
  RTL_CLASS(TQvdColSet)
 public:
  TQvdColDef* AddCol(int32_t fact, int32_t width, const QString& text);
  std::vector<std::unique_ptr<TQvdColDef>> Columns;
  TQvdViewDef* ViewDef = nullptr;
};

class TQvdTabDef : public TObject {
  RTL_CLASS(TQvdTabDef)
 public:
  int32_t FnPanel = 0;
  int32_t FnBinRef = 0;
  int32_t FnOperationKey = 0;
  std::unique_ptr<TQvdToolSet> Tools;
};

class TQvdTabSet : public TObject {
  RTL_CLASS(TQvdTabSet)
 public:
  // The tab takes the tool set over.
  TQvdTabDef* AddTab(int32_t panel, int32_t binRef, int32_t operationKey, std::unique_ptr<TQvdToolSet> tools);
  std::vector<std::unique_ptr<TQvdTabDef>> Tabs;
  TQvdViewDef* ViewDef = nullptr;
};

class TQvdViewDef : public TObject {
  RTL_CLASS(TQvdViewDef)
 public:
  TQvdViewDef();
  int32_t FnPanel = 0;
  int32_t FnViewTitleFactKey = 0;
  int32_t FnViewClassKey = 0;
  TQvdToolSet Tools;
  TQvdColSet Columns;
  TQvdTabSet Tabs;
  TQvdConfigDef* ConfigDef = nullptr;
};

class TQvdViewSet : public TObject {
  RTL_CLASS(TQvdViewSet)
 public:
  explicit TQvdViewSet(TQvdConfigDef* config) : ConfigDef(config) {}
  // Also the configuration's view of the class: a later view of one class replaces the earlier there.
  TQvdViewDef* AddView(int32_t panel, int32_t viewClassKey, int32_t viewTitleFactKey);
  std::vector<std::unique_ptr<TQvdViewDef>> Views;
  TQvdConfigDef* ConfigDef;
};

class TQvdConfigDef : public TQvdStructObj {
  RTL_CLASS(TQvdConfigDef)
 public:
  // Item types the server may give: an item is filed at the index of its type.
  static constexpr int kMaxItemType = 1000;
  static constexpr int kKeyOffsetItem = 44;

  TQvdConfigDef(int key, TQvdObjectClass* owner, TDateTime = 0);
  ~TQvdConfigDef() override;

  // 41280 for an index outside the items.
  TQvdConfigItem* GetConfigItem(int index) const;
  // Pads with blank items up to the type's index, then files the value there.
  // 41280 for a type below 0 or above kMaxItemType.
  void AddConfigItem(int itemType, const QString& value);
  int ItemEntries() const { return static_cast<int>(Items.size()); }

  void ReadSelf(TRCacheStream& stream) override;
  void WriteSelf(TRCacheStream& stream) const override;
  // The record of a program of the given major version (from 5 on without the view lists).
  void ReadRecord(TRCacheStream& stream, int programVersion);
  void WriteRecord(TRCacheStream& stream, int programVersion) const;
  // The leading number of the program's version.
  static int ProgramMajorVersion();

  std::array<TQvdViewDef*, 3001> ViewsByClass{};
  int32_t ItemValue1 = 0;
  int32_t ItemValue2 = 0;
  int32_t ItemValue3 = 0;
  TQvdToolSet ToolSet;
  int32_t ServerLoaded = 0;
  TQvdViewSet ViewSet{this};
  int32_t ItemCount = 0;
  std::vector<std::pair<QString, std::unique_ptr<TQvdConfigItem>>> Items;

 private:
  void ClearItems();
};

class TQvdConfigDefClass : public TQvdStructObjectClass {
  RTL_CLASS(TQvdConfigDefClass)
 public:
  using TQvdStructObjectClass::TQvdStructObjectClass;
  void ReLoad(TQvcRPC_Validate* validate) override;
  // Drops each configuration and builds it again from the server, one request per key.
  // A configuration that fails to load stays removed and ends the reload.
  void ReLoadKeys(const std::vector<int>& keys);
  void LoadConfig(const TQvcRPC_GetPartConfig& request, int key);
};

// The container a cache registers under class key 3.
std::unique_ptr<TQvdStructObjectClass> NewConfigDefClass(TQvdCache& cache);

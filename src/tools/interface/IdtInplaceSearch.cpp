#include "src/tools/interface/IdtInplaceSearch.h"

#include <cstring>

#include "platform/vcl/StdCtrls.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgDebug.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgTrace.h"
#include "src/toolkit/OtvNames.h"

RTL_CLASS_IMPL(TQvvOTVFunctionInplaceSearch, TObject)

namespace {
constexpr int FunctionClass = 164, FunctionNameFact = 803, ValidationFunctionsSearch = 8;
constexpr int MsgCannotCall = 40912, ParamFunctionName = 56;
// nqwVariantCall's answer when the called function raised an error of its own.
constexpr int32_t FunctionRaised = 4;
constexpr int32_t TypeInt = 1, TypeReal = 2, TypeText = 4, TypeIntArray = 65, TypeAnyArray = 80,
                  TypeReturnedIntArray = 97, TypeReturnedAnyArray = 112;

// An element array of count records, allocated by the library.
TNqwValue* NewElements(TNqwValue& record, int type, int count) {
  TQvgNQW* nqw = QvgNQW();
  record.Null = 0;
  record.Type = type;
  record.Value.Array.Count = count;
  record.Value.Array.First = nqw->nqwMalloc(uint32_t(count) * sizeof(TNqwValue));
  return static_cast<TNqwValue*>(nqw->nqwHandleToPointer(record.Value.Array.First, nullptr));
}
}  // namespace

TQvvOTVFunctionInplaceSearch::TQvvOTVFunctionInplaceSearch(const QString& functionName, TDateTime callDate)
    : FunctionName(functionName), CallDate(callDate == 0 ? rtl::Now() : callDate) {}

TQvvOTVFunctionInplaceSearch::~TQvvOTVFunctionInplaceSearch() {
  QvgNQW()->nqwFreeVariantArray(RecordCount - 1, FRecords);
}

void TQvvOTVFunctionInplaceSearch::BuildRecords() {
  TQvgNQW* nqw = QvgNQW();
  FRecords[0].Null = 0;
  FRecords[0].Type = TypeInt;
  FRecords[0].Value.Int = SearchMode;
  TNqwValue* facts = NewElements(FRecords[1], TypeIntArray, InputCount);
  TNqwValue* subsets = NewElements(FRecords[2], TypeIntArray, InputCount);
  TNqwValue* values = NewElements(FRecords[3], TypeAnyArray, InputCount);
  for (int i = 0; i < InputCount; ++i) {
    facts[i] = TNqwValue{};
    facts[i].Type = TypeInt;
    facts[i].Value.Int = InputFacts[i];
    subsets[i] = TNqwValue{};
    subsets[i].Type = TypeInt;
    subsets[i].Value.Int = InputRefSubsets[i];
    values[i] = TNqwValue{};
    const QVariant& v = InputValues[i];
    switch (v.typeId()) {
      case QMetaType::Double:
        values[i].Type = TypeReal;
        values[i].Value.Real = v.toDouble();
        break;
      case QMetaType::QString:
        values[i].Type = TypeText;
        values[i].Value.Text = nqw->nqwMallocString(TQvgNQW::ToWireText(v.toString()).constData());
        break;
      default:  // small integers, integers and Booleans
        values[i].Type = TypeInt;
        values[i].Value.Int = v.toInt();
        break;
    }
  }
  for (int i = 4; i < RecordCount; ++i) {
    FRecords[i].Null = 1;
    FRecords[i].Type = i < 10 ? TypeReturnedIntArray : TypeReturnedAnyArray;
  }
}

bool TQvvOTVFunctionInplaceSearch::CallInplaceSearch(bool silent) {
  TQvgNQW* nqw = QvgNQW();
  const TraceContext ctx{ClassType(), this, tcSentRPCs};
  TQvgTrace* trace = QvgTrace();
  trace->WriteMsg(QStringLiteral("Calling inplace search OTV function %1").arg(FunctionName), ctx);
  trace->WriteMsg(QStringLiteral("Search mode: %1").arg(SearchMode), ctx);
  trace->WriteMsg(QStringLiteral("%1 input facts").arg(InputCount), ctx);
  for (int i = 0; i < InputCount; ++i)
    trace->WriteMsg(QStringLiteral("%1: Fact=%2, Binref=%3").arg(i + 1).arg(InputFacts[i]).arg(InputRefSubsets[i]),
                    ctx);
  BuildRecords();
  TNqwValue result{};
  result.Null = 1;
  result.Type = TypeInt;
  struct Finally {
    const TQvvOTVFunctionInplaceSearch* Self;
    TNqwValue& Result;
    ~Finally() {
      QvgTrace()->WriteMsg(QStringLiteral("Called inplace search OTV function %1.  Result = %2")
                               .arg(Self->FunctionName)
                               .arg(Result.Value.Int),
                           {Self->ClassType(), Self, tcSentRPCs});
    }
  } finally{this, result};
  TNqwDate date;
  nqw->DateTimeToNqwDate(CallDate, date);
  const QByteArray service = TQvgNQW::ToWireText(FunctionName);
  const int32_t code = nqw->nqwVariantCall(service.constData(), date, 8, &result, RecordCount, FRecords);
  if (code == 1) return true;
  const QString text = QString::fromUtf8(nqw->nqwErrmsg());
  const int msgNo = text.isEmpty() ? 0 : -512;  // the dialog takes the number from the text's front
  if (code != FunctionRaised)
    throw EQvgException(text, msgNo,
                        new TQvgMsgDebug(true, QString::fromLatin1(ClassType()->Name), QStringLiteral("Call"),
                                         QStringLiteral("Otv Functions"),
                                         QStringLiteral("Error occurred in calling an OTV function.")));
  if (!silent)
    qvMessageDlgText(text, mtError, {mbOK}, msgNo,
                     new TQvgMsgDebug(true, QString::fromLatin1(ClassType()->Name), QStringLiteral("Call"),
                                      QStringLiteral("Otv Functions"), QStringLiteral("The OTV function raised an error.")));
  return false;
}

void TIdtInplaceSearch::RefreshSearchFuncs(TComboBox* combo, TQvcConnection* connection) {
  TComboItems items = combo->Items();
  items.Clear();
  items.Add(QString());
  FOffered.clear();
  TQvcRPC_AdminFixedSearch search(connection, ValidationFunctionsSearch);
  search.Call();
  if (!search.Succeeded()) return;
  if (search.IsAsync())
    qvMessageDlgText(QStringLiteral("INTERNAL ERROR: KLS is logged in to server in Async mode!"), mtError, {mbOK}, 0,
                     nullptr);
  if (search.RowCount < 1) return;
  TQvcRPC_GetSearchData rows(connection, search.Handle, FunctionClass, 2);
  rows.AddFact(FunctionNameFact);
  rows.Call();
  if (!rows.Succeeded()) return;
  const QVariantList keys = rows.ObjKeys.toList(), counts = rows.ObjFactCounts.toList(),
                     facts = rows.FactKeys.toList(), texts = rows.FactStrVals.toList();
  TRDataMan* dm = GetDataMan();
  int offset = 0;
  for (int row = 0; row < keys.size() && row < counts.size(); ++row) {
    const int count = counts.at(row).toInt();
    QString name;
    for (int f = offset; f < offset + count && f < facts.size() && f < texts.size(); ++f)
      if (facts.at(f).toInt() == FunctionNameFact) name = texts.at(f).toString();
    offset += count;
    const int key = keys.at(row).toInt();
    if (dm->IsSystemObject(FunctionClass, key, false)) continue;
    items.AddObject(name, key);
    FOffered << name;
  }
}

void TIdtInplaceSearch::Refuse(const QString& functionName, const QString& why) {
  qvMessageDlg(MsgCannotCall, mtError, {mbOK},
               new TQvgMsgDebug(true, FWindowClass, QStringLiteral("ValidateOTV"),
                                QStringLiteral("Interface Design Tool"), why),
               true, {ParamFunctionName}, {functionName});
  PendingError = MsgCannotCall;
}

bool TIdtInplaceSearch::ValidateOTV(const QString& functionName) {
  if (functionName.isEmpty()) return true;
  // The name becomes the name of a server call: only a function offered here may be called.
  if (!FOffered.contains(functionName) || !OtvNameCheck(functionName)) {
    Refuse(functionName, QStringLiteral("Not an inplace search validation function."));
    return false;
  }
  TQvvOTVFunctionInplaceSearch caller(functionName, rtl::Now());
  try {
    caller.CallInplaceSearch(true);  // an error raised by the function itself still proves it callable
  } catch (const Exception& e) {
    Refuse(functionName, e.Message());
    return false;
  }
  return true;
}

// A detail query's link to its master: the detail runs again for each new master record.
#include "FDQueryImpl.h"

namespace qrt {

namespace {

QStringList SplitNames(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(u';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

} // namespace

// Pairs names by position and stores each master value under the upper-case parameter name. A
// master field without a partner lends its own name: MasterFields "ID;NR" with DetailFields
// "ORDER_ID" fills ORDER_ID and NR.
bool TFDQuery::Impl::SetMasterValues() {
    TDataSet* master = Master();
    if (!master) return false;
    const QStringList masterFields = SplitNames(q.MasterFields);
    QStringList detailFields = SplitNames(q.DetailFields);
    for (int i = 0; i < masterFields.size(); ++i) {
        const QString param = (i < detailFields.size() ? detailFields[i] : masterFields[i]).toUpper();
        TVariant value;
        // With a closed master the value stays empty and still replaces what an earlier record
        // left in the parameter.
        if (master->Active()) value = master->FieldByName(masterFields[i]).Value();
        params.insert(param, value);
    }
    lastMaster = master->GetBookmark();
    if (q.OnMasterSetValues) q.OnMasterSetValues(q);
    return true;
}

void TFDQuery::Impl::MasterEvent(TDataEvent event) {
    if (event == TDataEvent::FieldsClearing || event == TDataEvent::StateChanged) return;
    TDataSet* master = Master();
    if (!master || !q.Active()) return; // a closed detail stays closed
    if (event == TDataEvent::RecordChanged) {
        const TBookmark now = master->GetBookmark();
        // Same row and generation as the bookmark SetMasterValues kept: the master has not moved,
        // so no rerun.
        if (now.row == lastMaster.row && now.generation == lastMaster.generation) return;
    }
    // A pending edit or insert is dropped first, because the rerun replaces the rows it belongs
    // to.
    if (q.State() == TDataSetState::dsEdit || q.State() == TDataSetState::dsInsert) q.Cancel();
    SetMasterValues();
    Rerun(-1, true);
}

void TFDQuery::SetMasterSource(TDataSource* source) {
    MasterSource = source;
    impl_->BindMaster();
}

} // namespace qrt

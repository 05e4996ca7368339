#include "runtime/ClassList.h"

#include <algorithm>
#include <utility>

#include "runtime/Heap.h"

namespace qz::runtime {
namespace {

template <typename Entry>
uint64_t TableBytes(uint32_t count) {
    return uint64_t{count} * sizeof(Entry);
}

template <typename Entry>
void Inherit(Entry* table, int32_t count, const Entry* inherited, int32_t inheritedCount) {
    std::copy_n(inherited, std::min(count, inheritedCount), table);
}

}  // namespace

ClassRecord* ClassList::NewClass(ClassRecord* superclass, const TableSizes& sizes) {
    auto* record = static_cast<ClassRecord*>(
        AllocateZeroedBlock(sizeof(ClassRecord) + TableBytes<InterfaceTableEntry>(sizes.interfaces) +
                            TableBytes<VtableEntry>(sizes.methods) + TableBytes<EventTableEntry>(sizes.events) +
                            TableBytes<FieldTableEntry>(sizes.fields)));
    if (!record) return nullptr;

    record->superclass = superclass;
    record->next = std::exchange(records_, record);
    record->interfaceCount = sizes.interfaces;
    record->vtableCount = sizes.methods;
    record->eventCount = sizes.events;

    InterfaceTableEntry* interfaces = record->Interfaces().data();
    record->vtable = reinterpret_cast<VtableEntry*>(interfaces + sizes.interfaces);
    record->eventTable = reinterpret_cast<EventTableEntry*>(record->vtable + sizes.methods);
    record->fieldTable = reinterpret_cast<FieldTableEntry*>(record->eventTable + sizes.events);

    if (superclass) {
        Inherit(interfaces, record->interfaceCount, superclass->Interfaces().data(), superclass->interfaceCount);
        Inherit(record->vtable, record->vtableCount, superclass->vtable, superclass->vtableCount);
        Inherit(record->eventTable, record->eventCount, superclass->eventTable, superclass->eventCount);
    }
    return record;
}

VtableEntry* ClassList::NewVtable(int32_t entryCount) {
    auto* link = static_cast<VtableLink*>(AllocateBlock(sizeof(VtableLink) + TableBytes<VtableEntry>(entryCount)));
    if (!link) return nullptr;
    link->next = std::exchange(vtables_, link);
    return reinterpret_cast<VtableEntry*>(link + 1);
}

void ClassList::FreeAll() {
    while (records_) {
        StringStorage::Release(records_->name);
        FreeBlock(std::exchange(records_, records_->next));
    }
    while (vtables_) FreeBlock(std::exchange(vtables_, vtables_->next));
    builtIns_ = {};
    objects_.FreeAll();
}

}  // namespace qz::runtime

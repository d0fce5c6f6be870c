// Collections: growable pointer arrays, the sorted variant with binary
// search, and the sorted string collection.
#include "views/collections.h"

#include "base/assert.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Keeps item pointers in one heap array that grows by a fixed step, and builds a key-ordered
// variant on top. Additions go through atInsert, the removals of single items through atRemove;
// the sorted classes use search to pick the position, then share the same array code. Teardown has
// two stages: sDestroy runs vShutDown, then deletes, and the destructors free no storage.
// Positions are shorts, and keys must not change while their items are held, or search goes
// astray.
TObject::~TObject() = default;

void TObject::vShutDown() {}

void TObject::sDestroy(TObject* p) {
    if (!p) return;
    // This runs while the object is still whole, so vShutDown reaches the freeItem of the derived
    // class; a call from the base destructor would not.
    p->vShutDown();
    delete p;
}

// ---- TNSCollection ----

TNSCollection::TNSCollection(short limit, short delta)
    : m_pItems(nullptr), m_Count(0), m_Limit(0), m_Delta(delta), m_fShouldDelete(1) {
    setLimit(limit);
}

TNSCollection::TNSCollection() : m_pItems(nullptr), m_Count(0), m_Limit(0), m_Delta(0), m_fShouldDelete(1) {}

// The storage is released by vShutDown; the destructor releases nothing.
TNSCollection::~TNSCollection() = default;

void TNSCollection::vShutDown() {
    // freeAll brings m_Count to 0, which lets setLimit(0) drop the array, since setLimit never
    // goes below m_Count.
    if (m_fShouldDelete) freeAll();
    setLimit(0);
    TObject::vShutDown();
}

short TNSCollection::indexOf(void* item) {
    for (short i = 0; i < m_Count; ++i) {
        if (m_pItems[i] == item) return i;
    }
    error(1, 0);
}

short TNSCollection::insert(void* item) { return atInsert(m_Count, item); }

void TNSCollection::setLimit(short limit) {
    P_HeapChk();
    if (limit < m_Count) limit = m_Count;
    if (limit > TNSC_MAXLIMIT) limit = TNSC_MAXLIMIT;
    if (limit == m_Limit) return;
    void** items = nullptr;
    if (limit > 0) {
        items = new (std::nothrow) void*[limit];
        // The old array is released only after the new one is filled, so a failed allocation loses
        // no items.
        if (!items) return;  // keep the present array
        if (m_Count) std::memcpy(items, m_pItems, sizeof(void*) * m_Count);
    }
    P_HeapChk();
    delete[] m_pItems;
    m_pItems = items;
    m_Limit = limit;
}

// Runs no destructor on the item, as its type is unknown here; items that need one require an
// override.
void TNSCollection::freeItem(void* item) { ::operator delete(item); }

short TNSCollection::atInsert(short i, void* item) {
    if (i < 0 || i > m_Count) error(1, 0);
    if (m_Count == m_Limit) {
        setLimit(static_cast<short>(m_Count + m_Delta));
        // A growth step of 0, the capacity bound, or no memory: the item
        // cannot be held.
        if (m_Count == m_Limit) return -1;
    }
    if (i < m_Count) {
        // The ranges overlap, hence memmove: with m_Count 3 and i 1, slots 1 and 2 move to 2 and
        // 3.
        std::memmove(&m_pItems[i + 1], &m_pItems[i], sizeof(void*) * (m_Count - i));
    }
    m_pItems[i] = item;
    ++m_Count;
    return i;
}

void TNSCollection::atPut(short i, void* item) {
    if (i < 0 || i >= m_Count) error(1, 0);
    m_pItems[i] = item;
}

void TNSCollection::atRemove(short i) {
    if (i < 0 || i >= m_Count) error(1, 0);
    // Lowered first, so m_Count - i counts the entries behind the gap: of 5 items with i 1, 3 move
    // down.
    --m_Count;
    if (i < m_Count) {
        std::memmove(&m_pItems[i], &m_pItems[i + 1], sizeof(void*) * (m_Count - i));
    }
}

void TNSCollection::atFree(short i) {
    void* item = at(i);
    atRemove(i);
    freeItem(item);
}

// In a sorted collection indexOf may answer -1; atRemove then takes the index error path.
void TNSCollection::remove(void* item) { atRemove(indexOf(item)); }

void TNSCollection::free(void* item) {
    // Removal comes first because a sorted search may read the item's key, which must still be
    // alive.
    remove(item);
    freeItem(item);
}

void TNSCollection::removeAll() { m_Count = 0; }

void TNSCollection::freeAll() {
    P_HeapChk();
    for (short i = 0; i < m_Count; ++i) freeItem(at(i));
    m_Count = 0;
}

void* TNSCollection::firstThat(int (*test)(void*, void*), void* arg) {
    for (short i = 0; i < m_Count; ++i) {
        if (test(m_pItems[i], arg) == 1) return m_pItems[i];
    }
    return nullptr;
}

void* TNSCollection::lastThat(int (*test)(void*, void*), void* arg) {
    for (short i = m_Count; i > 0; --i) {
        if (test(m_pItems[i - 1], arg) == 1) return m_pItems[i - 1];
    }
    return nullptr;
}

void TNSCollection::forEach(void (*action)(void*, void*), void* arg) {
    // m_Count is read again before each step: the action may change it.
    for (short i = 0; i < m_Count; ++i) action(m_pItems[i], arg);
}

void TNSCollection::pack() {
    short w = 0;
    for (short r = 0; r < m_Count; ++r) {
        // w never passes r, so only slots already read are overwritten.
        if (m_pItems[r]) m_pItems[w++] = m_pItems[r];
    }
    m_Count = w;
}

void TNSCollection::error(short code, short) {
    // exit() rather than _exit(): the terminal is restored by the exit
    // handlers.
    std::exit(212 - code);
}

// ---- TNSSortedCollection ----

TNSSortedCollection::TNSSortedCollection(short limit, short delta)
    : TNSCollection(limit, delta), m_fDuplicates(0) {}

TNSSortedCollection::~TNSSortedCollection() = default;

void* TNSSortedCollection::keyOf(void* item) { return item; }

// On a miss lo ends at the first greater key, or at m_Count. With duplicates the search goes on to
// the left after a hit: in 10, 20, 20, 30 the key 20 is met at 1, then 10 at 0 sends lo back to 1,
// the first equal one.
int TNSSortedCollection::search(void* key, short& index) {
    int lo = 0;
    int hi = m_Count - 1;
    int found = 0;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = compare(keyOf(m_pItems[mid]), key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = 1;
                // Makes lo greater than hi, which ends the loop with lo on the hit.
                if (!m_fDuplicates) lo = mid;
            }
        }
    }
    index = static_cast<short>(lo);
    return found;
}

short TNSSortedCollection::indexOf(void* item) {
    short i;
    if (!search(keyOf(item), i)) return -1;
    if (m_fDuplicates) {
        while (i < m_Count && m_pItems[i] != item) ++i;
    }
    return i < m_Count ? i : -1;
}

short TNSSortedCollection::insert(void* item) {
    short i;
    // search runs first in the condition, so i is set in either case; a duplicate goes in front of
    // its equals.
    if (!search(keyOf(item), i) || m_fDuplicates) return atInsert(i, item);
    return i;
}

// ---- TCollection, TSortedCollection ----

TCollection::TCollection(short limit, short delta) : TNSCollection(limit, delta) {}

TCollection::~TCollection() = default;

// TNSCollection is a virtual base, so the most derived constructor builds it; the limits passed on
// by the intermediate constructors do not reach it.
TSortedCollection::TSortedCollection(short limit, short delta)
    : TNSCollection(limit, delta), TNSSortedCollection(limit, delta), TCollection(limit, delta) {}

TSortedCollection::~TSortedCollection() = default;

// ---- TStringCollection ----

TStringCollection::TStringCollection(short limit, short delta)
    : TNSCollection(limit, delta), TSortedCollection(limit, delta) {}

TStringCollection::~TStringCollection() = default;

int TStringCollection::compare(void* key1, void* key2) {
    return std::strcmp(static_cast<const char*>(key1), static_cast<const char*>(key2));
}

void TStringCollection::freeItem(void* item) { ::operator delete(item); }

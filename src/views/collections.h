// Collections: growable arrays of untyped pointers (TNSCollection), the
// sorted variant that keeps its items in key order and finds them by binary
// search (TNSSortedCollection), and the sorted collection of strings
// (TStringCollection). Plain data classes with no tie to the screen; the
// list boxes, clusters and the file dialog keep their entries in them.
//
// A collection ends like a view: TObject::sDestroy runs vShutDown (which
// frees the items when m_fShouldDelete is set and releases the array) and
// then the virtual destructor, which releases nothing itself.
//
// Index errors (a position out of range given to atInsert/atRemove/atPut, or
// the unsorted indexOf of a pointer that is not held) end the program at
// once with exit status 211.
#pragma once

class TObject {
public:
    virtual ~TObject();
    virtual void vShutDown();

    // vShutDown, then delete; a null p is ignored.
    static void sDestroy(TObject* p);
};

// Upper bound of a collection's capacity (the array stays below 64 KB of
// 4-byte entries).
enum { TNSC_MAXLIMIT = 16380 };

class TNSCollection : public TObject {
public:
    TNSCollection(short limit, short delta);
    TNSCollection();
    ~TNSCollection() override;

    void vShutDown() override;
    // First position holding exactly item; an index error when none.
    virtual short indexOf(void* item);
    // atInsert(m_Count, item); answers the position, or -1 when the array
    // was full and could not grow (the item is then not held; the caller
    // keeps it).
    virtual short insert(void* item);
    // New capacity: raised to m_Count, cut to TNSC_MAXLIMIT. When the new
    // array cannot be had, the capacity stays as it was.
    virtual void setLimit(short limit);
    // Releases one item (operator delete).
    virtual void freeItem(void* item);

    // No range test: callers pass 0 <= i < m_Count.
    void* at(short i) const { return m_pItems[i]; }
    // Inserts at i (0..m_Count), growing by m_Delta when full. Answers i, or
    // -1 when the array was full and could not grow.
    short atInsert(short i, void* item);
    void atPut(short i, void* item);
    void atRemove(short i);
    void atFree(short i);
    void remove(void* item);
    void free(void* item);
    void removeAll();
    void freeAll();

    // First/last item for which test(item, arg) answers exactly 1, or null.
    void* firstThat(int (*test)(void*, void*), void* arg);
    void* lastThat(int (*test)(void*, void*), void* arg);
    void forEach(void (*action)(void*, void*), void* arg);
    // Drops the null pointers, keeping the order of the others.
    void pack();

    // Ends the program with exit status 212 - code (code 1: index error).
    [[noreturn]] void error(short code, short info);

    short getCount() const { return m_Count; }

    void** m_pItems;
    short m_Count;
    short m_Limit;
    short m_Delta;
    short m_fShouldDelete;
};

class TNSSortedCollection : public virtual TNSCollection {
public:
    TNSSortedCollection(short limit, short delta);

    // 1 when an item with a key equal to key exists; index receives its
    // position (the first of equal ones with duplicates allowed) or the
    // position where key belongs.
    virtual int search(void* key, short& index);
    // Position of this very item, or -1 (no index error).
    short indexOf(void* item) override;
    // Inserts in key order and answers the position. Without duplicates an
    // item whose key is present is not inserted (the caller keeps it) and
    // the present position is answered; -1 when the array could not grow.
    short insert(void* item) override;
    virtual void* keyOf(void* item);
    virtual int compare(void* key1, void* key2) = 0;
    ~TNSSortedCollection() override;

    short m_fDuplicates;
};

// The type that list boxes take; adds nothing.
class TCollection : public virtual TNSCollection {
public:
    TCollection(short limit, short delta);
    ~TCollection() override;
};

class TSortedCollection : public TNSSortedCollection, public TCollection {
public:
    TSortedCollection(short limit, short delta);
    ~TSortedCollection() override;
};

// Sorted collection of zero-terminated strings (held by pointer; released
// with operator delete, e.g. strings from newStr). Ordered byte by byte as
// strcmp orders them ('B' before 'a'); no duplicates.
class TStringCollection : public TSortedCollection {
public:
    TStringCollection(short limit, short delta);
    ~TStringCollection() override;
    int compare(void* key1, void* key2) override;
    void freeItem(void* item) override;
};

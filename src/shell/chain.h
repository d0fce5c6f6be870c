// The linked-list element pattern shared by menu entries, pull-downs and
// speed-bar labels: elements linked through their `next` pointer, appended
// at the end with `+` (which returns the left operand) and released
// together by whoever owns the chain.
#pragma once

template <class T>
T* Chain_Last(T* e) {
    while (e->next) e = e->next;
    return e;
}

// Links `other` (and whatever follows it) after the last element of the
// chain that starts at `first`; returns `first`.
template <class T>
T& Chain_Append(T& first, T& other) {
    Chain_Last(&first)->next = &other;
    return first;
}

// Deletes every element of the chain that starts at `e` (null is fine).
template <class T>
void Chain_Free(T* e) {
    while (e) {
        T* n = e->next;
        delete e;
        e = n;
    }
}

#pragma once
// Called after every write the game counts as done (a stored value, a
// board's score), once SQLite has committed it. Natively the commit is the
// end of it: the data is on disk. In the browser the data folder is memory
// mirrored to IndexedDB, so this starts copying it there; the copy is
// asynchronous, and the page's Module.persisted() resolves once every write
// asked for so far has landed (the page waits for it before it reports a
// run done). A write is safe from a closed tab once that copy finished.
namespace mj {

void SyncDurableWrites();

}  // namespace mj

// The engine state: one object for the whole program that owns the state of
// every layer of the engine, made when the program starts. Each layer
// reaches only its own part, through its accessor (pool_state, btree_state,
// database_state), and sees nothing of the others'.
//
//   part      layer                    holds
//   --------  -----------------------  -----------------------------------------
//   pool      buffer pool (pool.cc)    every pool and every file opened in one
//   btree     B+tree (btree*.cc)       the pool in use, open file records,
//                                      cursors, spare decoded nodes
//   database  databases (db_*.cc,      open databases, the key buffer, the record
//             data_file.cc)            buffer, the result arrays of the queries
//
// Each layer's error number (pool_error, cbt_error, db_error) is its public
// name and stays a plain int beside this object.
//
// Invariants: the parts are made in layer order and destroyed the other way
// round, so no part outlives the one below it. The object is made before
// main and isaminit registers db_shutdown to run at exit, so the engine is
// shut down (databases closed, changed blocks written) before the object
// goes.
#include "db/btree_internal.h"
#include "db/db_engine.h"
#include "db/pool_internal.h"

namespace db {
namespace {

struct Engine {
  PoolState pool;
  BtreeState btree;
  DatabaseState database;
};

// A plain object rather than one made on first use: the layers reach their
// parts on every block and cursor step, and no static initialiser of the
// program uses the engine.
Engine state;

}  // namespace

PoolState& pool_state() { return state.pool; }
BtreeState& btree_state() { return state.btree; }
DatabaseState& database_state() { return state.database; }

}  // namespace db

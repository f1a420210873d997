/*
 * Wraps the SQLite C API so that handles are released by destructors and failed calls become
 * SqliteError carrying SQLite's own message. A Database prepares Statements, which are bound,
 * stepped and read column by column; a Transaction brackets several of them. Statements and
 * Transactions keep a reference to their Database, so it has to outlive them.
 */
#include "service/Sqlite.h"

#include <sqlite3.h>

namespace parlora::service {

Database::Database(const std::filesystem::path &file)
{
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that needs closing, and the destructor does not
        // run when the constructor throws. The message is copied first because it belongs to the
        // handle.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw SqliteError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
}

Database::~Database()
{
    sqlite3_close(m_db);
}

void Database::fail(const char *what) const
{
    throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

void Database::execute(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("sqlite exec");
}

Statement Database::prepare(const char *sql)
{
    return Statement(*this, sql);
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const
{
    return sqlite3_changes(m_db);
}

Statement::Statement(Database &db, const char *sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db.m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        db.fail("sqlite prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement &Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        m_db.fail("sqlite bind");
    return *this;
}

Statement &Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's string may go
    // away before step().
    if (sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        m_db.fail("sqlite bind");
    return *this;
}

Statement &Statement::bind(int index, std::nullopt_t)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        m_db.fail("sqlite bind");
    return *this;
}

Statement &Statement::bindBlob(int index, std::string_view bytes)
{
    if (sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db.fail("sqlite bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        m_db.fail("sqlite bind");
    return *this;
}

bool Statement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        m_db.fail("sqlite step");
    }
}

void Statement::run()
{
    while (step()) { }
    sqlite3_reset(m_statement);
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string Statement::text(int column) const
{
    // Blobs come back through here too: the pointer first, then the size, as SQLite asks.
    const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    // NULL and a zero-length value both arrive as a null pointer and become an empty string;
    // isNull() tells them apart.
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Transaction::Transaction(Database &db) : m_db(db)
{
    // IMMEDIATE takes the write lock at once, so a transaction that reads before it writes cannot
    // fail halfway because another connection wrote in between.
    m_db.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.execute("ROLLBACK");
        } catch (const SqliteError &) {
            // The transaction is gone either way; the original failure is what gets reported.
        }
    }
}

void Transaction::commit()
{
    m_db.execute("COMMIT");
    // Set only after COMMIT succeeded: if it throws, the destructor still rolls back.
    m_done = true;
}

} // namespace parlora::service

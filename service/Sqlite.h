#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace parlora::service {

// A failure of the database itself (disk full, corruption): a fault of the server, answered
// with 500 by the HTTP layer, never an outcome that requests can cause.
class SqliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Statement;

// One SQLite connection. Not thread-safe: its owner serialises access.
class Database
{
public:
    explicit Database(const std::filesystem::path &file);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void execute(const char *sql);
    Statement prepare(const char *sql);
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    friend class Statement;
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db = nullptr;
};

class Statement
{
public:
    Statement(Database &db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters are numbered from 1, as in SQL.
    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, std::string_view text);
    Statement &bind(int index, std::nullopt_t);
    Statement &bindBlob(int index, std::string_view bytes);
    Statement &bind(int index, double value);

    // True while a row is available.
    bool step();
    // Steps to the end and makes the statement ready to be bound and run again: SQLite refuses new
    // bindings until then.
    void run();

    // Columns are numbered from 0.
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    Database &m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// Commits when committed, else rolls back on destruction.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace parlora::service

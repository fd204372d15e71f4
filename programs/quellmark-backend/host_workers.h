#pragma once

#include <functional>
#include <string>

// A host as several worker processes on one port. A worker runs one call at a time (its emulator
// and frame scheduler are the process's own), and a call that writes waits for its own commit: a
// host of one worker makes a single commit at a time however many clients it has. Workers, each
// with its own emulator, scheduler and database connection, let the database commit their writes
// together. Any worker answers any request, as any host does, because sessions live in the
// database.
//
// The supervisor opens the host's one listening socket, shared by no other process (a port already
// taken ends the host at once with the reason), and every worker accepts on its inherited copy, so
// that a port of 0 names one port for all workers and a replaced worker gets the same one back;
// nothing outside the host can join the port. It starts the workers,
// replaces one that ends while the host runs, and on SIGTERM or SIGINT stops them all. Its death,
// however it dies, kills them (the parent-death signal), so a killed host leaves no worker behind.
namespace QuellmarkBackend {

struct WorkerOptions {
    std::string Host = "127.0.0.1";
    int Port = 0;
    int Count = 2;
};

// Run in each worker's process: serves on the listening socket (its port `port`) and calls `ready`
// once listening; answers the worker's exit status when stopped (SIGTERM, which a worker takes on a
// thread of its own).
using Worker = std::function<int(int listening, int port, const std::function<void()>& ready)>;

// Starts the workers and supervises them until a stop signal has ended all of them. Calls
// `listening(port)` once every worker listens. The status: 0 when every worker ended cleanly on the
// stop, 1 when one did not or when a worker failed before it first listened (the host cannot
// start). SIGTERM and SIGINT must be blocked in the calling process from its start, so that a stop
// asked for while it starts is kept; it must run no other thread, as a forked worker has only the
// thread that forked it.
int SuperviseWorkers(const WorkerOptions& options, const Worker& worker, const std::function<void(int)>& listening);

}  // namespace QuellmarkBackend

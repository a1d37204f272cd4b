// tabul --serve: the host's side of a board that calls TaBuL from its own event batch in DOS.
//
// The server watches the request folder (TABUL_SERVE, a DOS folder on a board drive) and runs
// each request it may run as a run of its own tabul in a child process, one at a time, in the
// order the host saw the requests, answering each in its own file (serve_request.h). It logs
// one line per request on standard error and keeps a failed run's screen in LOGDIR.
#ifndef TABUL_DRIVER_SERVE_H_
#define TABUL_DRIVER_SERVE_H_

/// Serves until SIGTERM, SIGINT or SIGHUP (Windows: the console's events), which is passed on
/// to the run in hand; that run's answer is written, then it returns 0. Returns 1, with one
/// line on standard error, when it cannot start: a setting it cannot take, a request folder
/// that cannot be made or that another server holds; 64 for words after --serve. Bad requests
/// and a request folder that vanishes never end it.
int RunServer(int wordsAfter);

#endif  // TABUL_DRIVER_SERVE_H_

@echo off
rem The mail event of a board on Windows: TaBuL before and after the echomail import. The
rem import always runs: a statistics tool never holds up the mail. A run that fails says so on
rem standard error and leaves in LOGDIR its screen (screen.before or screen.after, a screen
rem dump) and what "tabul --check" says about the same command line (check.before.txt or
rem check.after.txt), so a scheduled task without a console still tells what went wrong.
rem
rem Exit code: 0 when all went well; BEFOREMAIL's code when it failed (the import still ran,
rem AFTERMAIL was skipped, the bulletins stay as they were); 1 when the import failed
rem (AFTERMAIL skipped); else AFTERMAIL's code (a failed AFTERMAIL leaves the bulletins as they
rem were). TaBuL's codes: 1 an orderly stop, the screen says which; 2 to 5, 100 to 203 a
rem runtime error; 129 the console closed, 130 Ctrl-C or Ctrl-Break, 143 log-off or shutdown.
setlocal EnableExtensions
rem Settings, from the environment, with these defaults:
if not defined TABUL_DRIVE_C set "TABUL_DRIVE_C=C:\DOSBox\c"
if not defined GTPATH set "GTPATH=C:\GT"
if not defined ROUTING set "ROUTING=ROUTING.BBS"
if not defined BULLETIN set "BULLETIN=C:\GT\BULL\NEWS"
if not defined IMPORT set "IMPORT=C:\BBS\import-mail.cmd"
if not defined LOGDIR set "LOGDIR=C:\BBS\tabul-log"
if not defined TABUL set "TABUL=C:\BBS\tabul.exe"

if not exist "%LOGDIR%\" mkdir "%LOGDIR%" 2>nul
if not exist "%LOGDIR%\" (
  >&2 echo LOGDIR "%LOGDIR%" cannot be made: no screen is kept
  set "LOGDIR="
)

call :run before GT15 BEFOREMAIL %ROUTING%
set before=%errorlevel%
call "%IMPORT%"
set import=%errorlevel%
if not "%import%"=="0" >&2 echo the import %IMPORT% failed with exit code %import%
if "%before%%import%"=="00" goto after
>&2 echo AFTERMAIL skipped: the bulletins stay as they were
if not "%before%"=="0" exit /b %before%
exit /b 1
:after
call :run after GT15 AFTERMAIL %ROUTING% %BULLETIN%
exit /b %errorlevel%

rem :run NAME ARGUMENT...: one TaBuL run, whose exit code it returns; on failure it keeps the
rem run's screen and what "tabul --check" says about the same arguments in LOGDIR.
:run
set "name=%~1"
set "args=%2"
if not "%~3"=="" set "args=%args% %3"
if not "%~4"=="" set "args=%args% %4"
if not "%~5"=="" set "args=%args% %5"
set "dump="
if defined LOGDIR set "dump=%LOGDIR%\screen.%name%"
if defined dump del "%dump%" 2>nul
if defined LOGDIR del "%LOGDIR%\check.%name%.txt" 2>nul
set "TABUL_SCREEN_DUMP=%dump%"
"%TABUL%" %args% <nul
set status=%errorlevel%
set "TABUL_SCREEN_DUMP="
if "%status%"=="0" (
  if defined dump del "%dump%" 2>nul
  exit /b 0
)
set "meaning=a runtime error"
if "%status%"=="1" set "meaning=an orderly stop"
if "%status%"=="9009" set "meaning=%TABUL% cannot be run"
if "%status%"=="129" set "meaning=the console closed"
if "%status%"=="130" set "meaning=stopped by Ctrl-C or Ctrl-Break"
if "%status%"=="143" set "meaning=stopped by a log-off or shutdown"
set "kept=it left no screen"
if defined dump if exist "%dump%" set "kept=its screen is kept in %dump%"
>&2 echo tabul %args% failed with exit code %status% (%meaning%); %kept%
if not defined LOGDIR exit /b %status%
if "%status%"=="9009" exit /b %status%
rem The answer may hold any byte of the board's files: it goes to a file, not to the console.
"%TABUL%" --check %args% <nul >"%LOGDIR%\check.%name%.txt"
>&2 echo what tabul --check says about it is in %LOGDIR%\check.%name%.txt
exit /b %status%

@echo off
rem SPDX-License-Identifier: MIT
rem install-ftes-charts.cmd: installs ftes-charts for one station and schedules it, in one step.
rem Run it as administrator from the unzipped folder. It copies the program into
rem "%ProgramFiles%\ftes-charts", makes the folders that are missing, writes varnel.ini if
rem there is none, gives the task's account (LOCAL SERVICE, or the one given) the rights a run
rem needs and no more, publishes the archive beside the charts, creates the tasks, checks the
rem station as the task will see it and says what to do next. Each step is verified: the
rem program by its version, the rights by reading them back by the account's SID, the tasks by
rem asking Task Scheduler; what could not be done is said as "not done: ...".
rem /uninstall removes what the install recorded and nothing of the station; the record stays
rem until everything it names is gone. Either can be run again: it does nothing twice.
rem   install-ftes-charts [/station FOLDER] [/base FOLDER] [/data FOLDER] [/web FOLDER]
rem                       [/name NAME] [/live] [/account ACCOUNT]
rem   install-ftes-charts /check       check the station again, as the task will see it
rem   install-ftes-charts /uninstall
rem What is not given is asked, with a default. Each step is followed by its own test of
rem what it did ("if errorlevel" after a program, or the file or folder it made): not by "||",
rem which not every cmd honours. Text is looked for with find, whose answer every cmd gives.
rem The record of what was done, %ProgramData%\ftes-charts\installed.txt, holds one line per
rem thing, its kind and its name each ended by a question mark, which no name can hold:
rem "account?*S-1-5-19?", "station?C:\ionosonde?", "grant?C:\ionosonde\base?",
rem "task?ftes-charts?", "link?C:\inetpub\wwwroot\ftes\previous_ftEs_plots?". It is written and
rem read by this script alone, in the one code page it sets, so that accented names keep.
rem A path on a drive letter is also kept as a chain of folders, one a level, under
rem %ProgramData%\ftes-charts\names\N, its number N after the path on the line
rem ("grant?C:\ionosonde\base?2?"): cmd reads a folder's name as the file system holds
rem it, in any language, while it reads a text file in a code page of its own choosing (Wine's
rem cmd in the OEM one, whatever chcp says). The path is read back from its chain.
setlocal enableextensions disabledelayedexpansion
for /f "tokens=2 delims=:." %%c in ('chcp') do set "FTES_CP=%%c"
rem Names are read and written in UTF-8, whatever the console's code page.
chcp 65001 >nul

set "HERE=%~dp0"
set "PROGDIR=%ProgramFiles%\ftes-charts"
set "STATEDIR=%ProgramData%\ftes-charts"
set "RECORD=%ProgramData%\ftes-charts\installed.txt"
set "MODE=install"
set "STATION="
set "BASE="
set "DATA="
set "WEB="
set "NAME="
set "LIVE="
set "ACCOUNT="
set "PROGRAM_FILES=ftes-charts.exe install-ftes-charts.cmd ftes-charts-task.xml ftes-charts-task.js ftes-charts.html README-Windows.txt LICENSE.txt index.html archive.html"

:args
if "%~1"=="" goto parsed
if "%~1"=="/?" goto usage
if /i "%~1"=="/help" goto usage
if /i "%~1"=="/uninstall" goto opt_uninstall
if /i "%~1"=="/check" goto opt_check
if /i "%~1"=="/live" goto opt_live
if /i "%~1"=="/station" goto opt_station
if /i "%~1"=="/base" goto opt_base
if /i "%~1"=="/data" goto opt_data
if /i "%~1"=="/web" goto opt_web
if /i "%~1"=="/name" goto opt_name
if /i "%~1"=="/account" goto opt_account
echo install-ftes-charts: unknown argument "%~1"
echo try install-ftes-charts /?
set "STATUS=2"
goto end
:opt_uninstall
set "MODE=uninstall"
shift
goto args
:opt_check
set "MODE=check"
shift
goto args
:opt_live
set "LIVE=yes"
shift
goto args
:opt_station
set "STATION=%~2"
shift
shift
goto args
:opt_base
set "BASE=%~2"
shift
shift
goto args
:opt_data
set "DATA=%~2"
shift
shift
goto args
:opt_web
set "WEB=%~2"
shift
shift
goto args
:opt_name
set "NAME=%~2"
shift
shift
goto args
:opt_account
set "ACCOUNT=%~2"
shift
shift
goto args

:usage
echo install-ftes-charts: installs ftes-charts for one station and schedules it.
echo   install-ftes-charts [/station FOLDER] [/base FOLDER] [/data FOLDER] [/web FOLDER]
echo                       [/name NAME] [/live] [/account ACCOUNT]
echo   install-ftes-charts /check
echo   install-ftes-charts /uninstall
echo /station   the station folder, where varnel.ini is (default C:\ionosonde)
echo /base      the base folder: forecasts, the archive (default STATION\base)
echo /data      the folder of the sounding files (default STATION\data)
echo /web       the folder of the charts for the web (default C:\inetpub\wwwroot\ftes)
echo /name      the station's name on the web page and in the metrics (default: the
echo            station folder's name)
echo /live      also a run every 10 minutes, all day, beside the daily one at 00:10
echo /account   the account the task runs as, for soundings on a network share
echo            (default LOCAL SERVICE); Task Scheduler asks for its password
echo /check     check the station again as the task will see it
echo /uninstall remove the tasks, the rights given, the archive's link and the program;
echo            not the station
echo Folders are whole paths, such as C:\ionosonde. What is not given is asked.
echo Run it as administrator.
set "STATUS=0"
goto end

:parsed
rem Only an administrator may create tasks and give rights.
net session >nul 2>&1
if errorlevel 1 goto not_admin
if "%MODE%"=="uninstall" goto uninstall
if "%MODE%"=="check" goto check_again

rem The station's folders: given, asked, or the defaults; each a whole path.
call :ask STATION "Station folder, where varnel.ini is" "C:\ionosonde"
if errorlevel 1 goto bad_answers
call :ask BASE "Base folder: forecasts and the archive" "%STATION%\base"
if errorlevel 1 goto bad_answers
call :ask DATA "Folder of the sounding files" "%STATION%\data"
if errorlevel 1 goto bad_answers
call :ask WEB "Folder of the charts for the web" "C:\inetpub\wwwroot\ftes"
if errorlevel 1 goto bad_answers
for %%n in ("%STATION%") do set "FOLDERNAME=%%~nxn"
if not defined NAME set /p "NAME=The station's name, on the web page and in the metrics [%FOLDERNAME%]: "
if not defined NAME set "NAME=%FOLDERNAME%"
if defined LIVE goto cadence_known
set "CADENCE="
set /p "CADENCE=Also a run every 10 minutes, all day? (y/n) [n]: "
if /i "%CADENCE%"=="y" set "LIVE=yes"
:cadence_known
for %%v in (STATION BASE DATA WEB NAME ACCOUNT) do call :refuse_odd %%v
if defined ODD goto odd_name
set "WHO=*S-1-5-19"
set "WHONAME=LOCAL SERVICE"
if defined ACCOUNT set "WHO=%ACCOUNT%"
if defined ACCOUNT set "WHONAME=%ACCOUNT%"

echo == ftes-charts for the station in %STATION%
call :folder "%STATEDIR%"
if errorlevel 1 goto failed
rem One station per PC: the record says which, and with which account.
if not exist "%RECORD%" goto new_record
set "RECORDED="
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="station" call :recorded_path RECORDED "%%b" "%%c"
if not defined RECORDED goto new_record
if /i not "%RECORDED%"=="%STATION%" goto other_station
goto recorded
:new_record
if exist "%STATEDIR%\names\" rmdir /s /q "%STATEDIR%\names"
>"%RECORD%" echo account?%WHO%?
call :record station "%STATION%" "%RECORD%"
:recorded

rem The web pages the operator has not changed are the ones the program folder holds from the
rem install before: known before the program folder takes the new ones.
call :page_changed index.html
set "INDEX_CHANGED=%CHANGED%"
call :page_changed archive.html
set "ARCHIVE_CHANGED=%CHANGED%"
rem The program, in one place: replacing it is how a new version comes, the tasks unchanged.
call :install_program
if errorlevel 1 goto failed
echo program:   "%PROGDIR%\ftes-charts.exe", %NEWVERSION%

rem The folders, with the archive inside the base folder; none is ever emptied.
for %%d in ("%STATION%" "%BASE%" "%BASE%\previous_ftEs_plots" "%DATA%" "%WEB%") do call :folder "%%~d"
for %%d in ("%STATION%" "%BASE%" "%BASE%\previous_ftEs_plots" "%DATA%" "%WEB%") do if not exist "%%~d\" goto failed
if exist "%STATION%\varnel.ini" goto varnel_kept
>"%STATION%\varnel.ini" echo Base folder: forecast files, temporary BMPs and the archive previous_ftEs_plots\
>>"%STATION%\varnel.ini" echo %BASE%\
>>"%STATION%\varnel.ini" echo Sounding files of the station
>>"%STATION%\varnel.ini" echo %DATA%\
>>"%STATION%\varnel.ini" echo Charts published on the web
>>"%STATION%\varnel.ini" echo %WEB%\
echo written:   %STATION%\varnel.ini
goto varnel_done
:varnel_kept
echo kept:      %STATION%\varnel.ini, as it is
:varnel_done
rem The logs of the runs and of the check, beside varnel.ini; the web pages beside the charts,
rem and the archive published beside them for archive.html: a link to it, served as a folder.
if not exist "%STATION%\ftes-charts.log" type nul >"%STATION%\ftes-charts.log"
if not exist "%STATION%\ftes-charts-check.log" type nul >"%STATION%\ftes-charts-check.log"
call :put_page index.html "%INDEX_CHANGED%"
call :put_page archive.html "%ARCHIVE_CHANGED%"
set "UNPUBLISHED="
call :publish_archive

rem The rights a run needs: read the station and its soundings, change the base folder (the
rem archive is in it), the web folder and the two logs.
call :grant "%STATION%" "(OI)(CI)RX"
if errorlevel 1 goto failed
call :grant "%DATA%" "(OI)(CI)RX"
if errorlevel 1 goto failed
call :grant "%BASE%" "(OI)(CI)M"
if errorlevel 1 goto failed
call :grant "%WEB%" "(OI)(CI)M"
if errorlevel 1 goto failed
call :grant "%STATION%\ftes-charts.log" "M"
if errorlevel 1 goto failed
call :grant "%STATION%\ftes-charts-check.log" "M"
if errorlevel 1 goto failed

rem The tasks: daily at 00:10 (a day missed while the PC was off is made up), and for a live
rem station a run every 10 minutes from 00:00 for the whole day, every day.
call :task "ftes-charts" "00:10" "--manifest --log ftes-charts.log" once
if errorlevel 1 goto failed
echo task:      "ftes-charts", every day at 00:10
if not defined LIVE goto tasks_done
call :task "ftes-charts live" "00:00" "--manifest --log ftes-charts.log" live
if errorlevel 1 goto failed
echo task:      "ftes-charts live", every 10 minutes, all day
:tasks_done
call :check_as_task
set "STATUS=%errorlevel%"
echo.
echo What next:
echo - the ionosonde writes its sounding files into %DATA%\, and the monthly
echo   forecast files (such as 012025.txt) go into %BASE%\;
echo - publish %WEB%\ with the web server (IIS: a virtual directory); index.html,
echo   archive.html and the archive, previous_ftEs_plots, are there;
echo - to run at once: schtasks /run /tn ftes-charts, then read %STATION%\ftes-charts.log;
echo - the program is "%PROGDIR%\ftes-charts.exe" (give it whole: it is not on the PATH).
if not "%STATUS%"=="0" echo - fix what the check found, then: install-ftes-charts /check
if not defined UNPUBLISHED goto end
echo - the archive is not published yet, as said above: archive.html finds no month
echo   until it is.
set "STATUS=1"
goto end

:check_again
if not exist "%RECORD%" goto not_installed
call :read_record
call :check_as_task
set "STATUS=%errorlevel%"
if not "%STATUS%"=="0" echo Fix what the check found, then: install-ftes-charts /check
goto end

rem The check, run once as a task of the task's account, so that it sees what the task will:
rem its findings go to ftes-charts-check.log, shown here.
:check_as_task
if not defined STATION exit /b 1
set "CHECKLOG=%STATION%\ftes-charts-check.log"
type nul >"%CHECKLOG%"
call :task "ftes-charts check" "00:00" "--check --log ftes-charts-check.log" once
if errorlevel 1 exit /b 1
schtasks /run /tn "ftes-charts check" >nul
if errorlevel 1 goto check_not_started
echo == the check, as %WHONAME% (up to two minutes)
set /a WAITED=0
:check_wait
find "no problem found" "%CHECKLOG%" >nul 2>&1
if not errorlevel 1 goto check_done
find "problem(s) found" "%CHECKLOG%" >nul 2>&1
if not errorlevel 1 goto check_done
if %WAITED% geq 120 goto check_late
ping -n 2 127.0.0.1 >nul
set /a WAITED+=1
goto check_wait
:check_not_started
schtasks /delete /tn "ftes-charts check" /f >nul 2>&1
echo not done: the check could not be started as a task (schtasks /run failed).
exit /b 1
:check_late
schtasks /delete /tn "ftes-charts check" /f >nul 2>&1
echo not done: the check did not finish within two minutes. See Task Scheduler's history
echo of "ftes-charts check", and %CHECKLOG%.
exit /b 1
:check_done
schtasks /delete /tn "ftes-charts check" /f >nul 2>&1
type "%CHECKLOG%"
find "no problem found" "%CHECKLOG%" >nul 2>&1
if errorlevel 1 exit /b 1
exit /b 0

rem ---- the uninstall: what the record names, each verified gone; what is not stays recorded.
:uninstall
if not exist "%RECORD%" goto nothing_to_remove
echo == removing ftes-charts
call :read_record
set "LEFT="
set "NEWRECORD=%RECORD%.new"
type nul >"%NEWRECORD%"
>>"%NEWRECORD%" echo account?%WHO%?
call :record station "%STATION%" "%NEWRECORD%" "%STATION_CHAIN%"
rem The tasks first, ended if a run is at work, so that nothing holds the program.
for /f "usebackq tokens=1,2 delims=?" %%a in ("%RECORD%") do if "%%a"=="task" call :remove_task "%%b"
schtasks /end /tn "ftes-charts check" >nul 2>&1
schtasks /delete /tn "ftes-charts check" /f >nul 2>&1
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="grant" call :ungrant "%%b" "%%c"
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="link" call :unlink "%%b" "%%c"
for %%f in (%PROGRAM_FILES% ftes-charts.exe.old) do if /i not "%%f"=="install-ftes-charts.cmd" call :remove_file "%PROGDIR%\%%f"
if defined LEFT goto uninstall_left
del /q "%RECORD%" "%NEWRECORD%"
if exist "%STATEDIR%\names\" rmdir /s /q "%STATEDIR%\names"
rmdir "%STATEDIR%" 2>nul
echo removed:   the tasks, the rights given, the archive's link and the program
echo The station's folders, its varnel.ini, its logs and its charts are as they were.
set "STATUS=0"
rem This script itself goes last, as cmd stops reading it.
if /i "%HERE%"=="%PROGDIR%\" goto remove_self
if exist "%PROGDIR%\install-ftes-charts.cmd" del /q "%PROGDIR%\install-ftes-charts.cmd"
rmdir "%PROGDIR%" 2>nul
if exist "%PROGDIR%\" echo left:      %PROGDIR%, which holds files the install did not put there
goto end
:remove_self
if defined FTES_CP chcp %FTES_CP% >nul
(goto) 2>nul & del /q "%~f0" & rmdir "%PROGDIR%" 2>nul & exit /b 0
:uninstall_left
move /y "%NEWRECORD%" "%RECORD%" >nul
echo Some of it is still there (see "left" above); it stays in %RECORD%.
echo Once the reason is gone, run install-ftes-charts /uninstall again.
set "STATUS=1"
goto end
:nothing_to_remove
echo ftes-charts is not installed here (no %RECORD%): nothing to remove.
set "STATUS=0"
goto end

:remove_task
schtasks /end /tn "%~1" >nul 2>&1
schtasks /delete /tn "%~1" /f >nul 2>&1
schtasks /query /tn "%~1" >nul 2>&1
if errorlevel 1 goto :eof
set "LEFT=yes"
>>"%NEWRECORD%" echo task?%~1?
echo left:      the task "%~1": Task Scheduler would not delete it
goto :eof

:ungrant
call :recorded_path U_PATH "%~1" "%~2"
rem A path that is gone took its rights with it.
if not exist "%U_PATH%" goto ungranted
icacls "%U_PATH%" /remove:g "%WHO%" >nul 2>&1
call :has_right "%U_PATH%"
if errorlevel 2 goto ungrant_unknown
if errorlevel 1 goto ungranted
set "LEFT=yes"
call :record grant "%U_PATH%" "%NEWRECORD%" "%~2"
echo left:      the right of %WHONAME% on %U_PATH%: icacls could not take it away
goto :eof
:ungrant_unknown
set "LEFT=yes"
call :record grant "%U_PATH%" "%NEWRECORD%" "%~2"
echo left:      the right of %WHONAME% on %U_PATH%: icacls cannot find that path to take it away
goto :eof
:ungranted
call :forget_chain "%~2"
goto :eof

:unlink
call :recorded_path U_PATH "%~1" "%~2"
if not exist "%U_PATH%\" goto unlinked
rmdir "%U_PATH%" 2>nul
if not exist "%U_PATH%\" goto unlinked
set "LEFT=yes"
call :record link "%U_PATH%" "%NEWRECORD%" "%~2"
echo left:      the link %U_PATH%
goto :eof
:unlinked
call :forget_chain "%~2"
goto :eof

rem A program file removed, tried again for a few seconds while a run that was ending still
rem holds it.
:remove_file
if not exist "%~1" goto :eof
set /a TRIED=0
:remove_again
del /q "%~1" 2>nul
if not exist "%~1" goto :eof
if %TRIED% geq 10 goto remove_left
ping -n 2 127.0.0.1 >nul
set /a TRIED+=1
goto remove_again
:remove_left
set "LEFT=yes"
echo left:      %~1: in use (a run of the program, or a window that shows it)
goto :eof

rem ---- helpers

rem Whether a web page in the web folder differs from the one the install before put there (kept
rem in the program folder): CHANGED=yes for a page the operator changed, or one not put there by
rem an install.
:page_changed
set "CHANGED="
if not exist "%WEB%\%~1" goto :eof
if not exist "%PROGDIR%\%~1" set "CHANGED=yes"
if not exist "%PROGDIR%\%~1" goto :eof
fc /b "%WEB%\%~1" "%PROGDIR%\%~1" >nul 2>&1
if errorlevel 1 set "CHANGED=yes"
goto :eof

rem A web page of this version put in the web folder; one the operator changed is kept beside it
rem as NAME.kept, and said.
:put_page
if not exist "%WEB%\%~1" goto put_page_new
fc /b "%WEB%\%~1" "%PROGDIR%\%~1" >nul 2>&1
if not errorlevel 1 goto :eof
if not "%~2"=="yes" goto put_page_update
copy /y "%WEB%\%~1" "%WEB%\%~1.kept" >nul
if not exist "%WEB%\%~1.kept" goto put_page_not_kept
echo kept:      %WEB%\%~1.kept, your changed page; the new %~1 is in its place
:put_page_update
copy /y "%PROGDIR%\%~1" "%WEB%\" >nul
if "%~2"=="yes" goto :eof
echo updated:   %WEB%\%~1
goto :eof
:put_page_new
copy /y "%PROGDIR%\%~1" "%WEB%\" >nul
goto :eof
:put_page_not_kept
echo not done: %WEB%\%~1 is yours and could not be kept beside the new one: it stays as it is
goto :eof

rem A folder asked for (or given): a whole path, such as C:\ionosonde or \\server\share, with
rem no final backslash; an empty or relative answer is refused and the question asked again,
rem three times at most. ask VARIABLE QUESTION DEFAULT
:ask
set /a ASKED=0
:ask_again
if not defined %~1 set /p "%~1=%~2 [%~3]: "
if not defined %~1 set "%~1=%~3"
call :no_final_backslash %~1
call set "VALUE=%%%~1%%"
if "%VALUE:~1,2%"==":\" if "%VALUE:~3%"=="" goto ask_root
if "%VALUE:~1,2%"==":\" if not "%VALUE:~-1%"==" " exit /b 0
if "%VALUE:~0,2%"=="\\" if not "%VALUE:~-1%"==" " exit /b 0
echo "%VALUE%" is not a whole folder path (such as C:\ionosonde): give it again.
goto ask_next
:ask_root
echo "%VALUE%" is a drive's root, which a station cannot be: give a folder in it.
:ask_next
set "%~1="
set /a ASKED+=1
if %ASKED% geq 3 exit /b 1
goto ask_again

:no_final_backslash
call set "VALUE=%%%1%%"
if not defined VALUE goto :eof
if "%VALUE:~-1%"=="\" set "VALUE=%VALUE:~0,-1%"
if "%VALUE:~-1%"=="/" set "VALUE=%VALUE:~0,-1%"
if not "%VALUE:~2%"=="" goto no_backslash_set
rem "C:" alone stays the drive's root.
if "%VALUE:~1%"==":" set "VALUE=%VALUE%\"
:no_backslash_set
set "%1=%VALUE%"
goto :eof

rem A name with a character the task's XML or this script cannot carry.
:refuse_odd
call set "VALUE=%%%1%%"
if not defined VALUE goto :eof
set "PLAIN=%VALUE:!=%"
set "PLAIN=%PLAIN:&=%"
set "PLAIN=%PLAIN:<=%"
set "PLAIN=%PLAIN:>=%"
set "PLAIN=%PLAIN:"=%"
if not "%PLAIN%"=="%VALUE%" set "ODD=%VALUE%"
goto :eof

:folder
if exist "%~1\" exit /b 0
mkdir "%~1"
if not exist "%~1\" exit /b 1
echo made:      %~1
exit /b 0

rem The program put in place: a run at work is ended first (its charts stay whole), the old
rem program moved aside (a program still running can be renamed, not overwritten), the new one
rem copied and verified: the same bytes, and the same version when it is asked.
:install_program
call :folder "%PROGDIR%"
if errorlevel 1 exit /b 1
set "NEWVERSION="
for /f "delims=" %%v in ('call "%HERE%ftes-charts.exe" --version') do set "NEWVERSION=%%v"
if not defined NEWVERSION goto program_unknown
if /i "%HERE%"=="%PROGDIR%\" exit /b 0
for %%t in ("ftes-charts" "ftes-charts live") do schtasks /end /tn %%t >nul 2>&1
if exist "%PROGDIR%\ftes-charts.exe.old" del /q "%PROGDIR%\ftes-charts.exe.old" 2>nul
if exist "%PROGDIR%\ftes-charts.exe" move /y "%PROGDIR%\ftes-charts.exe" "%PROGDIR%\ftes-charts.exe.old" >nul 2>&1
for %%f in (%PROGRAM_FILES%) do copy /y "%HERE%%%f" "%PROGDIR%\" >nul 2>&1
fc /b "%HERE%ftes-charts.exe" "%PROGDIR%\ftes-charts.exe" >nul 2>&1
if errorlevel 1 goto program_not_copied
set "GOTVERSION="
for /f "delims=" %%v in ('call "%PROGDIR%\ftes-charts.exe" --version') do set "GOTVERSION=%%v"
if not "%GOTVERSION%"=="%NEWVERSION%" goto program_not_copied
for %%f in (%PROGRAM_FILES%) do if not exist "%PROGDIR%\%%f" goto program_not_copied
if exist "%PROGDIR%\ftes-charts.exe.old" del /q "%PROGDIR%\ftes-charts.exe.old" 2>nul
if exist "%PROGDIR%\ftes-charts.exe.old" echo kept:      "%PROGDIR%\ftes-charts.exe.old", the old program, which a run started by hand still uses; the next install or /uninstall removes it
exit /b 0
:program_unknown
echo not done: "%HERE%ftes-charts.exe" does not run, or says no version: is it the zip's?
exit /b 1
:program_not_copied
echo not done: the program in "%PROGDIR%" is not this folder's %NEWVERSION% (a copy failed:
echo is a window or a virus scanner holding it?)
if exist "%PROGDIR%\ftes-charts.exe.old" if not exist "%PROGDIR%\ftes-charts.exe" move /y "%PROGDIR%\ftes-charts.exe.old" "%PROGDIR%\ftes-charts.exe" >nul 2>&1
exit /b 1

rem The archive beside the charts, for archive.html: a link in the web folder to the archive
rem folder, which the web server serves as a folder of its own.
:publish_archive
set "LINK=%WEB%\previous_ftEs_plots"
if exist "%LINK%\" goto archive_there
mklink /j "%LINK%" "%BASE%\previous_ftEs_plots" >nul 2>&1
if not exist "%LINK%\" goto archive_not_linked
call :record_once link "%LINK%"
echo archive:   %LINK% leads to %BASE%\previous_ftEs_plots
exit /b 0
:archive_there
echo archive:   %LINK% is there already, as it is
exit /b 0
:archive_not_linked
set "UNPUBLISHED=yes"
echo not done: %LINK% could not be made (a web folder on a network share or a
echo   drive that keeps no links); publish %BASE%\previous_ftEs_plots there with the
echo   web server instead (IIS: a virtual directory previous_ftEs_plots).
exit /b 0

rem Whether the task's account has an entry on the file or folder: icacls looks for its SID,
rem whatever the account is called in the system's language, and names the path when it
rem finds it. Its drive ("C:", or the two backslashes of a share) is looked for, not the whole
rem path, which find may read in another code page; the count of files processed never holds
rem one. Error level 0: it has; 1: it has not; 2: icacls cannot find the path or read its
rem rights, which tells nothing.
:has_right
set "FINDSID=%TEMP%\ftes-charts-findsid-%RANDOM%.txt"
icacls "%~1" /findsid "%WHO%" >"%FINDSID%" 2>&1
if errorlevel 1 goto has_right_unknown
find "%~d1" "%FINDSID%" >nul
if errorlevel 1 goto has_right_not
del /q "%FINDSID%" 2>nul
exit /b 0
:has_right_not
del /q "%FINDSID%" 2>nul
exit /b 1
:has_right_unknown
del /q "%FINDSID%" 2>nul
exit /b 2

rem A right given to the task's account on a folder or a file, unless it has one there
rem already (then it was not given here, and is never taken away here); each one given is
rem read back and written down, for /uninstall.
:grant
call :has_right "%~1"
if errorlevel 2 goto grant_failed
if not errorlevel 1 exit /b 0
icacls "%~1" /grant "%WHO%:%~2" >nul
if errorlevel 1 goto grant_failed
call :has_right "%~1"
if errorlevel 1 goto grant_failed
call :record_once grant "%~1"
echo right:     %WHONAME% %~2 on %~1
exit /b 0
:grant_failed
echo not done: the right %~2 of %WHONAME% on %~1 (icacls did not give it)
exit /b 1

:read_record
set "STATION_CHAIN="
for /f "usebackq tokens=1,2 delims=?" %%a in ("%RECORD%") do if "%%a"=="account" set "WHO=%%b"
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="station" set "STATION_CHAIN=%%c"
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="station" call :recorded_path STATION "%%b" "%%c"
set "WHONAME=%WHO%"
set "ACCOUNT=%WHO%"
if "%WHO%"=="*S-1-5-19" set "WHONAME=LOCAL SERVICE"
if "%WHO%"=="*S-1-5-19" set "ACCOUNT="
goto :eof

rem A line of the record: %1 its kind, %2 the path, %3 the file, %4 the number of the path's
rem chain when it has one already. A path on a drive letter gets a chain of its own, made and
rem found whole before the line names it; any other path has its line alone.
:record
set "R_NUM=%~4"
set "R_PATH=%~2"
if defined R_NUM goto record_line
if not "%R_PATH:~1,2%"==":\" goto record_line
set /a R_NUM=0
:record_number
set /a R_NUM+=1
if exist "%STATEDIR%\names\%R_NUM%\" goto record_number
set "R_CHAIN=%R_PATH::=%"
mkdir "%STATEDIR%\names\%R_NUM%\%R_CHAIN%" >nul 2>&1
if not exist "%STATEDIR%\names\%R_NUM%\%R_CHAIN%\" set "R_NUM="
:record_line
>>"%~3" echo %~1?%R_PATH%?%R_NUM%?
goto :eof

rem A grant or a link written down once: not when a line of its kind names that path already.
:record_once
set "R_THERE="
for /f "usebackq tokens=1-3 delims=?" %%a in ("%RECORD%") do if "%%a"=="%~1" call :record_same "%~2" "%%b" "%%c"
if not defined R_THERE call :record %1 "%~2" "%RECORD%"
goto :eof
:record_same
call :recorded_path R_SAME "%~2" "%~3"
if /i "%R_SAME%"=="%~1" set "R_THERE=yes"
goto :eof

rem The path a line names, into the variable %1: read from its chain %3 when there is one,
rem folder by folder, the drive's letter first; else the line's text %2 as it was read. Each
rem level is listed from within it ("for /d" over a quoted pattern finds nothing in Wine's cmd).
:recorded_path
set "%~1=%~2"
if "%~3"=="" goto :eof
if not exist "%STATEDIR%\names\%~3\" goto :eof
set "P_PATH="
set "P_DIR=%STATEDIR%\names\%~3"
:recorded_path_step
set "P_NEXT="
pushd "%P_DIR%" 2>nul
if errorlevel 1 goto recorded_path_lost
for /d %%d in (*) do set "P_NEXT=%%~nxd"
popd
if not defined P_NEXT goto recorded_path_done
if defined P_PATH goto recorded_path_more
set "P_PATH=%P_NEXT%:"
goto recorded_path_next
:recorded_path_more
set "P_PATH=%P_PATH%\%P_NEXT%"
:recorded_path_next
set "P_DIR=%P_DIR%\%P_NEXT%"
goto recorded_path_step
:recorded_path_done
if defined P_PATH set "%~1=%P_PATH%"
goto :eof
:recorded_path_lost
set "P_PATH="
goto recorded_path_done

rem A chain no line names any more.
:forget_chain
if "%~1"=="" goto :eof
if exist "%STATEDIR%\names\%~1\" rmdir /s /q "%STATEDIR%\names\%~1"
goto :eof

rem A task from the shipped definition, with the program, the station, the arguments, the
rem station's name, the time of the first run and, for the live task, its repetition put in by
rem ftes-charts-task.js; then asked for, to be sure it is there.
:task
set "T_NAME=%~1"
set "T_FILE=%TEMP%\ftes-charts-task-%RANDOM%.xml"
if exist "%T_FILE%" del /q "%T_FILE%"
cscript //nologo "%PROGDIR%\ftes-charts-task.js" "%PROGDIR%\ftes-charts-task.xml" "%T_FILE%" "%PROGDIR%\ftes-charts.exe" "%STATION%" "%~3" "%~2" %~4 "%NAME%"
if errorlevel 1 goto task_failed
if not exist "%T_FILE%" goto task_failed
if defined ACCOUNT goto task_account
schtasks /create /tn "%T_NAME%" /xml "%T_FILE%" /f >nul
if errorlevel 1 goto task_failed
goto task_made
:task_account
schtasks /create /tn "%T_NAME%" /xml "%T_FILE%" /ru "%ACCOUNT%" /rp * /f
if errorlevel 1 goto task_failed
:task_made
del /q "%T_FILE%"
schtasks /query /tn "%T_NAME%" >nul 2>&1
if errorlevel 1 goto task_failed
if "%T_NAME%"=="ftes-charts check" exit /b 0
find "task?%T_NAME%?" "%RECORD%" >nul 2>&1
if errorlevel 1 >>"%RECORD%" echo task?%T_NAME%?
exit /b 0
:task_failed
if exist "%T_FILE%" del /q "%T_FILE%"
echo not done: the task "%T_NAME%" (Task Scheduler did not take it)
exit /b 1

:not_admin
echo install-ftes-charts must be run as administrator: right-click Command Prompt,
echo choose "Run as administrator", and run it again from this folder.
set "STATUS=1"
goto end
:bad_answers
echo install-ftes-charts: no whole folder path given; nothing was done.
set "STATUS=2"
goto end
:other_station
echo ftes-charts is installed here for the station in %RECORDED%: run
echo install-ftes-charts /uninstall first to install it for %STATION%.
set "STATUS=1"
goto end
:not_installed
echo ftes-charts is not installed here: run install-ftes-charts first.
set "STATUS=1"
goto end
:odd_name
echo install-ftes-charts: the name "%ODD%" has a character it cannot carry (! ^& ^< ^> "):
echo rename that folder, or choose another.
set "STATUS=2"
goto end
:failed
echo install-ftes-charts: that step was not done (see above); nothing after it was done.
echo Fix it and run install-ftes-charts again: what is done already is kept as it is.
set "STATUS=1"
goto end

:end
if defined FTES_CP chcp %FTES_CP% >nul
exit /b %STATUS%

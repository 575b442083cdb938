#ifndef VMX_PRODUCT_UPDATECHECK_H
#define VMX_PRODUCT_UPDATECHECK_H

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QSettings;
class QTimer;

//! Asks the update server whether a newer version of the viewer exists, and
//! counts the launches of each day for it. Off unless "CheckForUpdate" in
//! the product settings reads "true"; the server's address is the key
//! "UpdateServer" of the same file ("http://host:port"), empty by default:
//! then nothing is sent and the check reports the server as unreachable.
//!
//! One HTTP GET per request: "<server>/AvailableSoftware_xml?VmxViewer_version=
//! 0.7.1&invoke=<kind>" (and "&count=<launches today>" for "auto" and
//! "model"); the XML reply names the latest version. Each request has its
//! own time-out and its own wait cursor. Everything runs on the GUI thread.
class UpdateCheck : public QObject
{
  Q_OBJECT
public:
  enum State
  {
    State_Idle = 0,
    State_Pending = 1,
    State_Answered = 2,
    State_Failed = 3
  };

  enum ErrorKind
  {
    ErrorKind_None = 0,
    ErrorKind_NoVersion = 1, //!< the reply named no version of the viewer
    ErrorKind_NoReply = 2    //!< no reply in time, or no server to ask
  };

  enum Kind
  {
    Kind_Auto,
    Kind_Model,
    Kind_Manual
  };

  typedef std::array<quint32, 3> Version;

  //! Replies above this size are not read (the check fails as without version).
  static constexpr qint64 THE_MAX_REPLY_BYTES = 1024 * 1024;

  //! Reads the check state from the INI file theSettingsPath.
  explicit UpdateCheck(const QString& theSettingsPath, QObject* theParent = nullptr);

  //! Restores the wait cursors of requests still under way.
  ~UpdateCheck() override;

  //! The product settings file: "<user configuration>/Velmora/VmxViewer.ini".
  static QString DefaultSettingsPath();

  //! The viewer's own version, "0.7.1".
  static QString getKisoVersion();

  //! Start-up: with the check enabled, a request of kind "model" (a model was
  //! named on the command line) or "auto".
  void setModelOnCommandLine(bool theIsModel);

  //! "CheckForUpdate" read "true".
  bool toCheckForUpdate() const { return myIsEnabled; }

  //! Stores the switch; switched on, the settings are read again and a
  //! request of kind "manual" is sent.
  void setCheckForUpdate(bool theToCheck);

  //! The status text of the current state, after sending a "manual" request
  //! when theToContactServer is set.
  QString getUpdatedVersionMessage(bool theToContactServer = false);

  //! Sends a request of theKind (counting the launch for "auto" and "model").
  void sendRequest(Kind theKind);

  int state() const { return myState; }
  const Version& serverVersion() const { return myServerVersion; }
  int launchCount() const { return myLaunchCount; }
  //! "<server>/AvailableSoftware_xml?VmxViewer_version=0.7.1"; empty without server.
  const QString& urlPrefix() const { return myUrlPrefix; }

  //! Replaces the clock that tells today's date (tests).
  void setToday(const std::function<QDate()>& theToday) { myToday = theToday; }
  //! Milliseconds a request waits for its reply; 5000 by default.
  void setTimeout(int theMs) { myTimeoutMs = theMs; }

  //! Reads "a.b.c" into theVersion: the text before the first '.', between it
  //! and the next, and after that (the whole text without a second '.'),
  //! each an unsigned decimal or 0; a part whose '.' is missing keeps
  //! theVersion's value.
  static void ParseVersion(const QString& theText, Version& theVersion);

  //! theVersion is greater than theOther, compared from the major number on.
  static bool IsNewer(const Version& theVersion, const Version& theOther);

signals:
  //! A request ended, by reply or by time-out.
  void updateServerAnswer();
  //! toCheckForUpdate() changed through setCheckForUpdate().
  void checkForUpdateChanged();

public slots:
  //! The reply to one of our requests has arrived (network manager's finished()).
  void onUpdateServerReply(QNetworkReply* theReply);
  //! The time-out of a request: the request fails unless already answered.
  void onServerTimeoutTimerUpdate();

private:
  //! One request under way.
  struct Request
  {
    QTimer* timer = nullptr;        //!< its time-out; child of this object
    QNetworkReply* reply = nullptr; //!< null once its reply has been handled
    bool isEnded = false;           //!< timed out or answered: its cursor is back
    bool isTooLarge = false;        //!< the reply passed THE_MAX_REPLY_BYTES
  };

  //! The time-out of request theId.
  void onRequestTimeout(int theId);
  //! Ends a request once: stops its timer and restores its cursor.
  void endRequest(Request& theRequest);
  //! Ends request theId and forgets it.
  void dropRequest(int theId);
  void readSettings();
  //! The network manager, made at the first request.
  QNetworkAccessManager* network();
  //! The version of the viewer named by an XML reply; false when none.
  static bool readVersion(const QByteArray& theXml, Version& theVersion);
  void log(const QString& theText) const;

private:
  QSettings* mySettings = nullptr;            //!< child; GUI thread
  QNetworkAccessManager* myNetwork = nullptr; //!< child, null before the first request; GUI thread
  QHash<int, Request> myRequests;             //!< requests not yet forgotten, by id; GUI thread
  int myLastId = 0;                           //!< GUI thread
  std::function<QDate()> myToday;             //!< GUI thread
  QString myUrlPrefix;                        //!< constant after construction
  QString myLastLaunchDate;                   //!< GUI thread
  Version myOwnVersion{{0, 0, 0}};            //!< constant after construction
  Version myServerVersion{{0, 0, 0}};         //!< GUI thread
  int myState = State_Idle;                   //!< GUI thread
  int myErrorKind = ErrorKind_None;           //!< GUI thread
  int myLaunchCount = 0;                      //!< GUI thread
  int myTimeoutMs = 5000;                     //!< GUI thread
  bool myIsEnabled = false;                   //!< GUI thread
};

#endif

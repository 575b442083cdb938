// A drag source for tests of real drag and drop between programs: a small
// window at a given place; each press of the left button inside it starts a
// QDrag of one local file, as a file manager would, taking the files of the
// command line in turn (a refused drag keeps its file for the next one).
// Every drag ends with one line on standard output:
//   drag <number> <file> <action>
// where the action is what the drop target answered (copy, move, link or
// ignore). "ready" is printed once the window is on the screen.
//
// Usage: XdndDragSource X Y WIDTH HEIGHT FILE...
#include <QBackingStore>
#include <QDrag>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QUrl>

#include <cstdio>

namespace
{
  const char* actionName(Qt::DropAction theAction)
  {
    switch (theAction)
    {
    case Qt::CopyAction:
      return "copy";
    case Qt::MoveAction:
      return "move";
    case Qt::LinkAction:
      return "link";
    default:
      return "ignore";
    }
  }

  class DragSourceWindow : public QRasterWindow
  {
  public:
    explicit DragSourceWindow(const QStringList& theFiles)
    : myFiles(theFiles)
    {
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
      QPainter aPainter(this);
      aPainter.fillRect(QRect(QPoint(0, 0), size()), QColor(40, 120, 200));
    }

    void exposeEvent(QExposeEvent* theEvent) override
    {
      QRasterWindow::exposeEvent(theEvent);
      if (isExposed() && !myIsReported)
      {
        myIsReported = true;
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }

    void mousePressEvent(QMouseEvent* theEvent) override
    {
      if (theEvent->button() != Qt::LeftButton || myFiles.isEmpty())
      {
        return;
      }
      const QString aFile = myFiles.at(myFileIndex % myFiles.size());
      QMimeData* aData = new QMimeData();
      aData->setUrls({QUrl::fromLocalFile(aFile)});
      QDrag* aDrag = new QDrag(this);
      aDrag->setMimeData(aData);
      // Runs until the button is released over a target (or anywhere).
      const Qt::DropAction anAction = aDrag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
      std::printf("drag %d %s %s\n", myCount, aFile.toLocal8Bit().constData(), actionName(anAction));
      std::fflush(stdout);
      ++myCount;
      if (anAction != Qt::IgnoreAction)
      {
        ++myFileIndex;
      }
    }

  private:
    QStringList myFiles;
    int myCount = 0;
    int myFileIndex = 0;
    bool myIsReported = false;
  };
}

int main(int theArgc, char** theArgv)
{
  QGuiApplication anApp(theArgc, theArgv);
  const QStringList anArgs = QCoreApplication::arguments();
  if (anArgs.size() < 6)
  {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT FILE...\n", theArgv[0]);
    return 2;
  }
  DragSourceWindow aWindow(anArgs.mid(5));
  aWindow.setFlags(Qt::Window | Qt::FramelessWindowHint);
  aWindow.setTitle("XdndDragSource");
  aWindow.setGeometry(anArgs.at(1).toInt(), anArgs.at(2).toInt(), anArgs.at(3).toInt(), anArgs.at(4).toInt());
  aWindow.show();
  return anApp.exec();
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AboutWindow_vmx</name>
    <message>
        <source>Velmora Viewer</source>
        <translation>Velmora Viewer</translation>
    </message>
</context>
<context>
    <name>Corvisto</name>
    <message>
        <source>This file has been already opened!</source>
        <translation>Diese Datei ist bereits geöffnet!</translation>
    </message>
</context>
<context>
    <name>CustomToolBar_vmx</name>
    <message>
        <source>Velmora Viewer</source>
        <translation>Velmora Viewer</translation>
    </message>
</context>
<context>
    <name>FilePropertiesModel</name>
    <message>
        <source>File path</source>
        <translation>Dateipfad</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Originating system</source>
        <translation>Ursprungssystem</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Pre-processor</source>
        <translation>Präprozessor</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentare</translation>
    </message>
    <message>
        <source>Overall nodes number</source>
        <translation>Gesamtzahl der Knoten</translation>
    </message>
    <message>
        <source>Overall elements number</source>
        <translation>Gesamtzahl der Elemente</translation>
    </message>
    <message>
        <source>Nb. LODs</source>
        <translation>Anz. Detailstufen</translation>
    </message>
</context>
<context>
    <name>LangController</name>
    <message>
        <source>Translation error</source>
        <translation>Übersetzungsfehler</translation>
    </message>
    <message>
        <source>Can&apos;t load translation file %1</source>
        <translation>Übersetzungsdatei %1 kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>ProgressDialog_vmx</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SettingsWindow_vmx</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>StorageData</name>
    <message>
        <source>b</source>
        <translation>B</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>GiB</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Velmora Viewer</name>
    <message>
        <source>Velmora Viewer detected an unrecoverable error and now will exit</source>
        <translation>Velmora Viewer hat einen nicht behebbaren Fehler festgestellt und wird jetzt beendet</translation>
    </message>
    <message>
        <source>Try to start the application again</source>
        <translation>Versuchen Sie, die Anwendung erneut zu starten</translation>
    </message>
    <message>
        <source>See log file %1 for details</source>
        <translation>Einzelheiten stehen in der Protokolldatei %1</translation>
    </message>
</context>
<context>
    <name>main_vmx</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
</context>
</TS>

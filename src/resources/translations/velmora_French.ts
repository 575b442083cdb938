<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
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
        <translation>Ce fichier est déjà ouvert !</translation>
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
        <translation>Chemin du fichier</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Originating system</source>
        <translation>Système d&apos;origine</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Pre-processor</source>
        <translation>Préprocesseur</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Commentaires</translation>
    </message>
    <message>
        <source>Overall nodes number</source>
        <translation>Nombre total de nœuds</translation>
    </message>
    <message>
        <source>Overall elements number</source>
        <translation>Nombre total d&apos;éléments</translation>
    </message>
    <message>
        <source>Nb. LODs</source>
        <translation>Nb. de niveaux de détail</translation>
    </message>
</context>
<context>
    <name>LangController</name>
    <message>
        <source>Translation error</source>
        <translation>Erreur de traduction</translation>
    </message>
    <message>
        <source>Can&apos;t load translation file %1</source>
        <translation>Impossible de charger le fichier de traduction %1</translation>
    </message>
</context>
<context>
    <name>ProgressDialog_vmx</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SettingsWindow_vmx</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>StorageData</name>
    <message>
        <source>b</source>
        <translation>o</translation>
    </message>
    <message>
        <source>KiB</source>
        <translation>Kio</translation>
    </message>
    <message>
        <source>MiB</source>
        <translation>Mio</translation>
    </message>
    <message>
        <source>GiB</source>
        <translation>Gio</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Velmora Viewer</name>
    <message>
        <source>Velmora Viewer detected an unrecoverable error and now will exit</source>
        <translation>Velmora Viewer a détecté une erreur irrécupérable et va se fermer</translation>
    </message>
    <message>
        <source>Try to start the application again</source>
        <translation>Essayez de redémarrer l&apos;application</translation>
    </message>
    <message>
        <source>See log file %1 for details</source>
        <translation>Consultez le fichier journal %1 pour plus de détails</translation>
    </message>
</context>
<context>
    <name>main_vmx</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Information</translation>
    </message>
</context>
</TS>

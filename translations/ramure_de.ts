<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Failure</name>
    <message>
        <source>No node is given</source>
        <translation>Kein Knoten angegeben</translation>
    </message>
    <message>
        <source>The node is no longer in the tree</source>
        <translation>Der Knoten ist nicht mehr im Baum</translation>
    </message>
    <message>
        <source>Another node already has this key</source>
        <translation>Ein anderer Knoten hat bereits diesen Schlüssel</translation>
    </message>
    <message>
        <source>No node has the relative key</source>
        <translation>Kein Knoten hat den Schlüssel des Bezugsknotens</translation>
    </message>
    <message>
        <source>This relationship is not supported</source>
        <translation>Diese Beziehung wird nicht unterstützt</translation>
    </message>
    <message>
        <source>No node has this key</source>
        <translation>Kein Knoten hat diesen Schlüssel</translation>
    </message>
    <message>
        <source>An empty key names no node</source>
        <translation>Ein leerer Schlüssel bezeichnet keinen Knoten</translation>
    </message>
    <message>
        <source>No node has this index</source>
        <translation>Kein Knoten hat diesen Index</translation>
    </message>
    <message>
        <source>The relative node belongs to another tree</source>
        <translation>Der Bezugsknoten gehört zu einem anderen Baum</translation>
    </message>
    <message>
        <source>The tree cannot hold more nodes</source>
        <translation>Der Baum kann keine weiteren Knoten aufnehmen</translation>
    </message>
    <message>
        <source>A node cannot move below itself</source>
        <translation>Ein Knoten kann nicht unter sich selbst verschoben werden</translation>
    </message>
    <message>
        <source>Too many entries with the same URL and message</source>
        <translation>Zu viele Einträge mit derselben URL und Meldung</translation>
    </message>
    <message>
        <source>No file name is given</source>
        <translation>Kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>The file does not exist</source>
        <translation>Die Datei existiert nicht</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The file cannot be created</source>
        <translation>Die Datei kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>The file cannot be written</source>
        <translation>Die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The file cannot be read</source>
        <translation>Die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The file cannot be closed</source>
        <translation>Die Datei kann nicht geschlossen werden</translation>
    </message>
    <message>
        <source>Nothing is left to read</source>
        <translation>Es gibt nichts mehr zu lesen</translation>
    </message>
    <message>
        <source>The file is already closed</source>
        <translation>Die Datei ist bereits geschlossen</translation>
    </message>
    <message>
        <source>The path names a folder, not a file</source>
        <translation>Der Pfad bezeichnet einen Ordner, keine Datei</translation>
    </message>
    <message>
        <source>The file dialog failed</source>
        <translation>Der Dateidialog ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>The folder does not exist</source>
        <translation>Der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>The file is not open for this</source>
        <translation>Die Datei ist dafür nicht geöffnet</translation>
    </message>
    <message>
        <source>The text holds a character the file cannot hold</source>
        <translation>Der Text enthält ein Zeichen, das die Datei nicht aufnehmen kann</translation>
    </message>
    <message>
        <source>There is not enough memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>An unexpected failure occurred</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>The line has fewer than five fields</source>
        <translation>Die Zeile hat weniger als fünf Felder</translation>
    </message>
    <message>
        <source>The file holds no line</source>
        <translation>Die Datei enthält keine Zeile</translation>
    </message>
    <message>
        <source>The image number is not a number</source>
        <translation>Die Bildnummer ist keine Zahl</translation>
    </message>
    <message>
        <source>No earlier line has the parent key</source>
        <translation>Keine frühere Zeile hat den Schlüssel des Elternknotens</translation>
    </message>
    <message>
        <source>An earlier line already has this key</source>
        <translation>Eine frühere Zeile hat bereits diesen Schlüssel</translation>
    </message>
    <message>
        <source>The image number is out of range</source>
        <translation>Die Bildnummer liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Two keys would be the same in the file, which writes every &quot;\&quot; as &quot;/&quot;</source>
        <translation>Zwei Schlüssel wären in der Datei gleich, die jedes „\“ als „/“ schreibt</translation>
    </message>
    <message>
        <source>The list already holds a record under this key</source>
        <translation>Die Liste enthält bereits einen Eintrag unter diesem Schlüssel</translation>
    </message>
    <message>
        <source>The list has no record at this position</source>
        <translation>Die Liste hat an dieser Position keinen Eintrag</translation>
    </message>
    <message>
        <source>The list has no record under this key</source>
        <translation>Die Liste hat keinen Eintrag unter diesem Schlüssel</translation>
    </message>
    <message>
        <source>The key has no URL part</source>
        <translation>Der Schlüssel hat keinen URL-Teil</translation>
    </message>
    <message>
        <source>The node counter cannot go higher</source>
        <translation>Der Knotenzähler kann nicht weiter steigen</translation>
    </message>
    <message>
        <source>A moved node&apos;s parent would not exist</source>
        <translation>Der Elternknoten eines verschobenen Knotens würde nicht existieren</translation>
    </message>
    <message>
        <source>The dragged node is not in this tree</source>
        <translation>Der gezogene Knoten ist nicht in diesem Baum</translation>
    </message>
    <message>
        <source>The file is not well-formed</source>
        <translation>Die Datei ist nicht wohlgeformt</translation>
    </message>
    <message>
        <source>The file holds no list</source>
        <translation>Die Datei enthält keine Liste</translation>
    </message>
    <message>
        <source>The line is indented deeper than one level below the line before</source>
        <translation>Die Zeile ist mehr als eine Ebene tiefer eingerückt als die vorige</translation>
    </message>
    <message>
        <source>A field has the wrong type</source>
        <translation>Ein Feld hat den falschen Typ</translation>
    </message>
    <message>
        <source>No element has this id</source>
        <translation>Kein Element hat diese ID</translation>
    </message>
    <message>
        <source>The file nests deeper than a reader goes</source>
        <translation>Die Datei ist zu tief verschachtelt, um gelesen zu werden</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>The text is not valid UTF-8</source>
        <translation>Der Text ist kein gültiges UTF-8</translation>
    </message>
</context>
<context>
    <name>QtToolkit</name>
    <message>
        <source>The outline “%1” has changes that are not saved.</source>
        <translation>Die Gliederung „%1“ enthält ungespeicherte Änderungen.</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>Zuerst speichern?</translation>
    </message>
    <message>
        <source>The file “%1” has changed on disk since the outline was loaded or saved.</source>
        <translation>Die Datei „%1“ wurde auf dem Datenträger geändert, seit die Gliederung geladen oder gespeichert wurde.</translation>
    </message>
    <message>
        <source>Overwrite what another program wrote there?</source>
        <translation>Überschreiben, was ein anderes Programm dort geschrieben hat?</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>&amp;Überschreiben</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
</context>
<context>
    <name>Step</name>
    <message>
        <source>Move Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Over write</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Indent</source>
        <translation>Einrücken</translation>
    </message>
    <message>
        <source>Outdent</source>
        <translation>Ausrücken</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>%1 of 1 node</source>
        <translation>%1 von 1 Knoten</translation>
    </message>
    <message>
        <source>%1 of %2 nodes</source>
        <translation>%1 von %2 Knoten</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von „%2“</translation>
    </message>
</context>
<context>
    <name>ramure::FindBar</name>
    <message>
        <source>Find in texts, URLs and messages</source>
        <translation>In Texten, URLs und Meldungen suchen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Select the next node that holds the search (F3)</source>
        <translation>Den nächsten Knoten auswählen, der den Suchtext enthält (F3)</translation>
    </message>
    <message>
        <source>Close, showing every node (Esc)</source>
        <translation>Schließen und alle Knoten zeigen (Esc)</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Ersetzen durch</translation>
    </message>
    <message>
        <source>Texts</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>URLs</source>
        <translation>URLs</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>Selection only</source>
        <translation>Nur Auswahl</translation>
    </message>
    <message>
        <source>Replace in the selected nodes and the nodes below them</source>
        <translation>In den ausgewählten Knoten und den Knoten darunter ersetzen</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Alle ersetzen</translation>
    </message>
    <message>
        <source>No node holds &quot;%1&quot;</source>
        <translation>Kein Knoten enthält „%1“</translation>
    </message>
    <message>
        <source>1 node found</source>
        <translation>1 Knoten gefunden</translation>
    </message>
    <message>
        <source>%1 nodes found</source>
        <translation>%1 Knoten gefunden</translation>
    </message>
    <message>
        <source>Nothing to find: type the text to replace</source>
        <translation>Nichts zu suchen: Geben Sie den zu ersetzenden Text ein</translation>
    </message>
    <message>
        <source>Check Texts, URLs or Messages to replace in</source>
        <translation>Wählen Sie Texte, URLs oder Meldungen, um darin zu ersetzen</translation>
    </message>
    <message>
        <source>Select the nodes to replace in, or uncheck Selection only</source>
        <translation>Wählen Sie die Knoten, in denen ersetzt werden soll, oder deaktivieren Sie „Nur Auswahl“</translation>
    </message>
    <message>
        <source>Nothing to replace: no node holds &quot;%1&quot; there</source>
        <translation>Nichts zu ersetzen: Kein Knoten dort enthält „%1“</translation>
    </message>
    <message>
        <source>Replaced in 1 node - Ctrl+Z to undo</source>
        <translation>In 1 Knoten ersetzt – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Replaced in %1 nodes - Ctrl+Z to undo</source>
        <translation>In %1 Knoten ersetzt – Strg+Z macht es rückgängig</translation>
    </message>
</context>
<context>
    <name>ramure::Form1</name>
    <message>
        <source>No recovery copy is kept (%1); save to keep the changes safe</source>
        <translation>Es wird keine Wiederherstellungskopie angelegt (%1); speichern Sie, um die Änderungen zu sichern</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>Anfügen</translation>
    </message>
    <message>
        <source>UPdate</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Save in place</source>
        <translation>In aktuelle Datei speichern</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Auswahl aufheben</translation>
    </message>
    <message>
        <source>Nodes on level %1 stay collapsed</source>
        <translation>Knoten auf Ebene %1 bleiben eingeklappt</translation>
    </message>
    <message>
        <source>Deleted %1 - Ctrl+Z to undo</source>
        <translation>„%1“ gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Deleted %1 and 1 node below it - Ctrl+Z to undo</source>
        <translation>„%1“ und 1 Knoten darunter gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Deleted %1 and %2 nodes below it - Ctrl+Z to undo</source>
        <translation>„%1“ und %2 Knoten darunter gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Deleted %1 nodes - Ctrl+Z to undo</source>
        <translation>%1 Knoten gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Deleted %1 nodes and 1 node below them - Ctrl+Z to undo</source>
        <translation>%1 Knoten und 1 Knoten darunter gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Deleted %1 nodes and %2 nodes below them - Ctrl+Z to undo</source>
        <translation>%1 Knoten und %2 Knoten darunter gelöscht – Strg+Z macht es rückgängig</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>%1: Line %2: %3</source>
        <translation>%1: Zeile %2: %3</translation>
    </message>
    <message>
        <source>Copied 1 node</source>
        <translation>1 Knoten kopiert</translation>
    </message>
    <message>
        <source>Copied %1 nodes</source>
        <translation>%1 Knoten kopiert</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>About Ramure</source>
        <translation>Über Ramure</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>1 node</source>
        <translation>1 Knoten</translation>
    </message>
    <message>
        <source>%1 nodes</source>
        <translation>%1 Knoten</translation>
    </message>
    <message>
        <source>In the window:</source>
        <translation>Im Fenster:</translation>
    </message>
    <message>
        <source>Save to the current file:  %1</source>
        <translation>In die aktuelle Datei speichern:  %1</translation>
    </message>
    <message>
        <source>Clear the selection (in the tree):  Esc</source>
        <translation>Auswahl aufheben (im Baum):  Esc</translation>
    </message>
    <message>
        <source>Open a node&apos;s whole subtree (in the tree):  *</source>
        <translation>Alle Unterknoten eines Knotens ausklappen (im Baum):  *</translation>
    </message>
    <message>
        <source>Delete the selected node (in the tree):  Del</source>
        <translation>Ausgewählten Knoten löschen (im Baum):  Entf</translation>
    </message>
    <message>
        <source>An outline editor for site menus: build the menu&apos;s entries, save them as a tree file, and export the menu script for the Ovrel outline-menu library.</source>
        <translation>Ein Gliederungseditor für Website-Menüs: Legen Sie die Einträge des Menüs an, speichern Sie sie als Baumdatei und exportieren Sie das Menüskript für die Menübibliothek Ovrel.</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>button</comment>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>&amp;Wiederherstellen: %1</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Text :</source>
        <translation>&amp;Text:</translation>
    </message>
    <message>
        <source>&amp;URL :</source>
        <translation>&amp;URL:</translation>
    </message>
    <message>
        <source>&amp;Message :</source>
        <translation>&amp;Meldung:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save for &amp;Ovrel use</source>
        <translation>Für &amp;Ovrel speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>&amp;Export As...</source>
        <translation>&amp;Exportieren als...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Node</source>
        <translation>&amp;Knoten</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;paste as child</source>
        <translation>Als Kind ein&amp;fügen</translation>
    </message>
    <message>
        <source>&amp;Over write</source>
        <translation>Über&amp;schreiben</translation>
    </message>
    <message>
        <source>&amp;Move Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>&amp;Einrücken</translation>
    </message>
    <message>
        <source>Ou&amp;tdent</source>
        <translation>Aus&amp;rücken</translation>
    </message>
    <message>
        <source>Add &amp;Sibling</source>
        <translation>&amp;Geschwisterknoten hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;Root</source>
        <translation>&amp;Wurzelknoten hinzufügen</translation>
    </message>
    <message>
        <source>Dup&amp;licate</source>
        <translation>&amp;Duplizieren</translation>
    </message>
    <message>
        <source>Re&amp;name</source>
        <translation>Umbe&amp;nennen</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Suchen...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>We&amp;itersuchen</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>Erse&amp;tzen...</translation>
    </message>
    <message>
        <source>&amp;Copy with subtree</source>
        <translation>Mit Unterknoten &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Expand All</source>
        <translation>Alle &amp;ausklappen</translation>
    </message>
    <message>
        <source>&amp;Collapse All</source>
        <translation>Alle &amp;einklappen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>&amp;About Ramure</source>
        <translation>Ü&amp;ber Ramure</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>The node&apos;s text, as the menu shows it</source>
        <translation>Der Text des Knotens, wie ihn das Menü zeigt</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>The page that the node&apos;s menu entry opens</source>
        <translation>Die Seite, die der Menüeintrag des Knotens öffnet</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>The message that the status bar shows while the pointer is on the entry</source>
        <translation>Die Meldung, die die Statusleiste zeigt, solange der Zeiger auf dem Eintrag steht</translation>
    </message>
    <message>
        <source>Adds a node from the fields below the selected node</source>
        <translation>Fügt unter dem ausgewählten Knoten einen Knoten aus den Feldern hinzu</translation>
    </message>
    <message>
        <source>Gives the selected node the text, URL and message of the fields</source>
        <translation>Gibt dem ausgewählten Knoten Text, URL und Meldung der Felder</translation>
    </message>
    <message>
        <source>Deletes the selected nodes with the nodes below them</source>
        <translation>Löscht die ausgewählten Knoten mit den Knoten darunter</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Gliederung</translation>
    </message>
    <message>
        <source>The menu&apos;s entries: drag a node to move it, Delete removes it</source>
        <translation>Die Einträge des Menüs: einen Knoten ziehen, um ihn zu verschieben, Entf löscht ihn</translation>
    </message>
    <message>
        <source>The outline, with the find bar below it while that is open</source>
        <translation>Die Gliederung, darunter die Suchleiste, solange sie offen ist</translation>
    </message>
    <message>
        <source>Node fields</source>
        <translation>Knotenfelder</translation>
    </message>
    <message>
        <source>The text, URL and message of a node, and its buttons</source>
        <translation>Text, URL und Meldung eines Knotens und seine Schaltflächen</translation>
    </message>
    <message>
        <source>Not added: %1</source>
        <translation>Nicht hinzugefügt: %1</translation>
    </message>
    <message>
        <source>Not updated: %1</source>
        <translation>Nicht aktualisiert: %1</translation>
    </message>
    <message>
        <source>Not pasted: %1</source>
        <translation>Nicht eingefügt: %1</translation>
    </message>
    <message>
        <source>no node is copied (Node, Copy)</source>
        <translation>kein Knoten ist kopiert (Knoten, Kopieren)</translation>
    </message>
    <message>
        <source>Not overwritten: %1</source>
        <translation>Nicht überschrieben: %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Not loaded: %1</source>
        <translation>Nicht geöffnet: %1</translation>
    </message>
    <message>
        <source>Loaded %1: 1 node</source>
        <translation>%1 geöffnet: 1 Knoten</translation>
    </message>
    <message>
        <source>Loaded %1: %2 nodes</source>
        <translation>%1 geöffnet: %2 Knoten</translation>
    </message>
    <message>
        <source>Menu script not written: %1</source>
        <translation>Menüskript nicht geschrieben: %1</translation>
    </message>
    <message>
        <source>Menu script written to %1</source>
        <translation>Menüskript in %1 geschrieben</translation>
    </message>
    <message>
        <source>Nothing moved: no node is selected</source>
        <translation>Nichts verschoben: Kein Knoten ist ausgewählt</translation>
    </message>
    <message>
        <source>Nothing moved: the selected nodes have no room there</source>
        <translation>Nichts verschoben: Die ausgewählten Knoten haben dort keinen Platz</translation>
    </message>
    <message>
        <source>Nothing moved: %1</source>
        <translation>Nichts verschoben: %1</translation>
    </message>
    <message>
        <source>Not renamed: %1</source>
        <translation>Nicht umbenannt: %1</translation>
    </message>
    <message>
        <source>Not imported: %1</source>
        <translation>Nicht importiert: %1</translation>
    </message>
    <message>
        <source>it holds no node</source>
        <translation>sie enthält keinen Knoten</translation>
    </message>
    <message>
        <source>Imported 1 node from %1</source>
        <translation>1 Knoten aus %1 importiert</translation>
    </message>
    <message>
        <source>Imported %1 nodes from %2</source>
        <translation>%1 Knoten aus %2 importiert</translation>
    </message>
    <message>
        <source>Not exported: %1</source>
        <translation>Nicht exportiert: %1</translation>
    </message>
    <message>
        <source>Outline exported to %1</source>
        <translation>Gliederung nach %1 exportiert</translation>
    </message>
    <message>
        <source>Nothing copied: no node is selected</source>
        <translation>Nichts kopiert: Kein Knoten ist ausgewählt</translation>
    </message>
    <message>
        <source>Nothing copied: %1</source>
        <translation>Nichts kopiert: %1</translation>
    </message>
    <message>
        <source>Not pasted: nothing is copied (Edit, Copy with subtree)</source>
        <translation>Nicht eingefügt: Nichts ist kopiert (Bearbeiten, Mit Unterknoten kopieren)</translation>
    </message>
    <message>
        <source>Address of the site, that relative URLs start from (such as https://example.org/):</source>
        <translation>Adresse der Website, von der relative URLs ausgehen (etwa https://example.org/):</translation>
    </message>
    <message>
        <source>Sitemap</source>
        <translation>Sitemap</translation>
    </message>
    <message>
        <source>The address needs a scheme and a host (such as https://example.org/):</source>
        <translation>Die Adresse braucht ein Schema und einen Host (etwa https://example.org/):</translation>
    </message>
    <message>
        <source>Sitemap exported to %1</source>
        <translation>Sitemap nach %1 exportiert</translation>
    </message>
    <message>
        <source>Sitemap exported to %1, 1 URL left out (other hosts, unsafe or mailto:, fragments)</source>
        <translation>Sitemap nach %1 exportiert, 1 URL ausgelassen (andere Hosts, unsicher oder mailto:, Fragmente)</translation>
    </message>
    <message>
        <source>Sitemap exported to %1, %2 URLs left out (other hosts, unsafe or mailto:, fragments)</source>
        <translation>Sitemap nach %1 exportiert, %2 URLs ausgelassen (andere Hosts, unsicher oder mailto:, Fragmente)</translation>
    </message>
    <message>
        <source>Site &amp;folder...</source>
        <translation>&amp;Website-Ordner...</translation>
    </message>
    <message>
        <source>Import an entry for each HTML page of a site folder</source>
        <translation>Für jede HTML-Seite eines Website-Ordners einen Eintrag importieren</translation>
    </message>
    <message>
        <source>Added an entry for %1</source>
        <translation>Eintrag für %1 hinzugefügt</translation>
    </message>
    <message>
        <source>Site Folder to Import</source>
        <translation>Zu importierender Website-Ordner</translation>
    </message>
    <message>
        <source>left out, as it cannot be read: %1</source>
        <translation>ausgelassen, da nicht lesbar: %1</translation>
    </message>
    <message>
        <source>%1 pages or folders left out, as they cannot be read: %2</source>
        <translation>%1 Seiten oder Ordner ausgelassen, da nicht lesbar: %2</translation>
    </message>
</context>
<context>
    <name>ramure::OnlineCheckRun</name>
    <message>
        <source>An online check is running already</source>
        <translation>Eine Online-Prüfung läuft bereits</translation>
    </message>
    <message>
        <source>The outline cannot be copied for the check: %1</source>
        <translation>Die Gliederung kann für die Prüfung nicht kopiert werden: %1</translation>
    </message>
    <message>
        <source>The link check cannot run %1: %2</source>
        <translation>Die Linkprüfung kann %1 nicht ausführen: %2</translation>
    </message>
    <message>
        <source>The link check stopped: %1</source>
        <translation>Die Linkprüfung wurde abgebrochen: %1</translation>
    </message>
</context>
<context>
    <name>ramure::PreviewLauncher</name>
    <message>
        <source>No browser opens the preview %1</source>
        <translation>Kein Browser öffnet die Vorschau %1</translation>
    </message>
</context>
<context>
    <name>ramure::ProblemsPanel</name>
    <message>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source>Site Folder...</source>
        <translation>Website-Ordner...</translation>
    </message>
    <message>
        <source>Check web addresses online</source>
        <translation>Webadressen online prüfen</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Schweregrad</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 of %2 web addresses</source>
        <translation>%1 von %2 Webadressen</translation>
    </message>
    <message>
        <source>online check cancelled</source>
        <translation>Online-Prüfung abgebrochen</translation>
    </message>
    <message>
        <source>No site folder: the files are not checked</source>
        <translation>Kein Website-Ordner: Die Dateien werden nicht geprüft</translation>
    </message>
    <message>
        <source>Site folder: %1</source>
        <translation>Website-Ordner: %1</translation>
    </message>
    <message>
        <source>asking the web</source>
        <translation>Web wird abgefragt</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 Fehler</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 Warnung</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 Warnungen</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Keine Probleme</translation>
    </message>
    <message>
        <source>web addresses asked</source>
        <translation>Webadressen abgefragt</translation>
    </message>
    <message>
        <source>Double-click to add an entry for %1 under the selected node</source>
        <translation>Doppelklick fügt unter dem ausgewählten Knoten einen Eintrag für %1 hinzu</translation>
    </message>
</context>
<context>
    <name>ramure::PublishTools</name>
    <message>
        <source>the outline</source>
        <translation>die Gliederung</translation>
    </message>
    <message>
        <source>Site Folder of %1</source>
        <translation>Website-Ordner von %1</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>&amp;Preview in Browser</source>
        <translation>&amp;Vorschau im Browser</translation>
    </message>
    <message>
        <source>Check &amp;Links</source>
        <translation>&amp;Links prüfen</translation>
    </message>
    <message>
        <source>Click to copy the path of the preview page</source>
        <translation>Klicken, um den Pfad der Vorschauseite zu kopieren</translation>
    </message>
    <message>
        <source>Preview: %1</source>
        <translation>Vorschau: %1</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>%1 kopiert</translation>
    </message>
    <message>
        <source>Preview &amp;Navigation</source>
        <translation>Vorschau der &amp;Navigation</translation>
    </message>
</context>
<context>
    <name>ramure::RecoveryKeeper</name>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>Ramure did not close normally. A recovery copy of the outline “%1” holds changes that were not saved.</source>
        <translation>Ramure wurde nicht normal beendet. Eine Wiederherstellungskopie der Gliederung „%1“ enthält Änderungen, die nicht gespeichert wurden.</translation>
    </message>
    <message>
        <source>The copy was written %1. Restore it?</source>
        <translation>Die Kopie wurde am %1 geschrieben. Wiederherstellen?</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1.lock cannot be locked</source>
        <translation>%1.lock kann nicht gesperrt werden</translation>
    </message>
</context>
</TS>

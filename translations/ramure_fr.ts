<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Failure</name>
    <message>
        <source>No node is given</source>
        <translation>Aucun nœud n’est indiqué</translation>
    </message>
    <message>
        <source>The node is no longer in the tree</source>
        <translation>Le nœud ne fait plus partie de l’arbre</translation>
    </message>
    <message>
        <source>Another node already has this key</source>
        <translation>Un autre nœud a déjà cette clé</translation>
    </message>
    <message>
        <source>No node has the relative key</source>
        <translation>Aucun nœud n’a la clé du nœud de référence</translation>
    </message>
    <message>
        <source>This relationship is not supported</source>
        <translation>Cette relation n’est pas prise en charge</translation>
    </message>
    <message>
        <source>No node has this key</source>
        <translation>Aucun nœud n’a cette clé</translation>
    </message>
    <message>
        <source>An empty key names no node</source>
        <translation>Une clé vide ne désigne aucun nœud</translation>
    </message>
    <message>
        <source>No node has this index</source>
        <translation>Aucun nœud n’a cet index</translation>
    </message>
    <message>
        <source>The relative node belongs to another tree</source>
        <translation>Le nœud de référence appartient à un autre arbre</translation>
    </message>
    <message>
        <source>The tree cannot hold more nodes</source>
        <translation>L’arbre ne peut pas contenir davantage de nœuds</translation>
    </message>
    <message>
        <source>A node cannot move below itself</source>
        <translation>Un nœud ne peut pas être déplacé sous lui-même</translation>
    </message>
    <message>
        <source>Too many entries with the same URL and message</source>
        <translation>Trop d’entrées ont la même URL et le même message</translation>
    </message>
    <message>
        <source>No file name is given</source>
        <translation>Aucun nom de fichier n’est indiqué</translation>
    </message>
    <message>
        <source>The file does not exist</source>
        <translation>Le fichier n’existe pas</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>Impossible d’ouvrir le fichier</translation>
    </message>
    <message>
        <source>The file cannot be created</source>
        <translation>Impossible de créer le fichier</translation>
    </message>
    <message>
        <source>The file cannot be written</source>
        <translation>Impossible d’écrire le fichier</translation>
    </message>
    <message>
        <source>The file cannot be read</source>
        <translation>Impossible de lire le fichier</translation>
    </message>
    <message>
        <source>The file cannot be closed</source>
        <translation>Impossible de fermer le fichier</translation>
    </message>
    <message>
        <source>Nothing is left to read</source>
        <translation>Il n’y a plus rien à lire</translation>
    </message>
    <message>
        <source>The file is already closed</source>
        <translation>Le fichier est déjà fermé</translation>
    </message>
    <message>
        <source>The path names a folder, not a file</source>
        <translation>Le chemin désigne un dossier, pas un fichier</translation>
    </message>
    <message>
        <source>The file dialog failed</source>
        <translation>La boîte de dialogue de fichier a échoué</translation>
    </message>
    <message>
        <source>The folder does not exist</source>
        <translation>Le dossier n’existe pas</translation>
    </message>
    <message>
        <source>The file is not open for this</source>
        <translation>Le fichier n’est pas ouvert pour cette opération</translation>
    </message>
    <message>
        <source>The text holds a character the file cannot hold</source>
        <translation>Le texte contient un caractère que le fichier ne peut pas contenir</translation>
    </message>
    <message>
        <source>There is not enough memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>An unexpected failure occurred</source>
        <translation>Une erreur inattendue s’est produite</translation>
    </message>
    <message>
        <source>The line has fewer than five fields</source>
        <translation>La ligne a moins de cinq champs</translation>
    </message>
    <message>
        <source>The file holds no line</source>
        <translation>Le fichier ne contient aucune ligne</translation>
    </message>
    <message>
        <source>The image number is not a number</source>
        <translation>Le numéro d’image n’est pas un nombre</translation>
    </message>
    <message>
        <source>No earlier line has the parent key</source>
        <translation>Aucune ligne précédente n’a la clé du parent</translation>
    </message>
    <message>
        <source>An earlier line already has this key</source>
        <translation>Une ligne précédente a déjà cette clé</translation>
    </message>
    <message>
        <source>The image number is out of range</source>
        <translation>Le numéro d’image est hors limites</translation>
    </message>
    <message>
        <source>Two keys would be the same in the file, which writes every &quot;\&quot; as &quot;/&quot;</source>
        <translation>Deux clés seraient identiques dans le fichier, qui écrit chaque «&#xa0;\&#xa0;» sous la forme «&#xa0;/&#xa0;»</translation>
    </message>
    <message>
        <source>The list already holds a record under this key</source>
        <translation>La liste contient déjà un enregistrement sous cette clé</translation>
    </message>
    <message>
        <source>The list has no record at this position</source>
        <translation>La liste n’a aucun enregistrement à cette position</translation>
    </message>
    <message>
        <source>The list has no record under this key</source>
        <translation>La liste n’a aucun enregistrement sous cette clé</translation>
    </message>
    <message>
        <source>The key has no URL part</source>
        <translation>La clé n’a pas de partie URL</translation>
    </message>
    <message>
        <source>The node counter cannot go higher</source>
        <translation>Le compteur de nœuds ne peut pas aller plus haut</translation>
    </message>
    <message>
        <source>A moved node&apos;s parent would not exist</source>
        <translation>Le parent d’un nœud déplacé n’existerait pas</translation>
    </message>
    <message>
        <source>The dragged node is not in this tree</source>
        <translation>Le nœud glissé n’est pas dans cet arbre</translation>
    </message>
    <message>
        <source>The file is not well-formed</source>
        <translation>Le fichier est mal formé</translation>
    </message>
    <message>
        <source>The file holds no list</source>
        <translation>Le fichier ne contient aucune liste</translation>
    </message>
    <message>
        <source>The line is indented deeper than one level below the line before</source>
        <translation>La ligne est indentée de plus d’un niveau sous la ligne précédente</translation>
    </message>
    <message>
        <source>A field has the wrong type</source>
        <translation>Un champ n’a pas le bon type</translation>
    </message>
    <message>
        <source>No element has this id</source>
        <translation>Aucun élément n’a cet identifiant</translation>
    </message>
    <message>
        <source>The file nests deeper than a reader goes</source>
        <translation>Le fichier est imbriqué trop profondément pour être lu</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>The text is not valid UTF-8</source>
        <translation>Le texte n’est pas de l’UTF-8 valide</translation>
    </message>
</context>
<context>
    <name>QtToolkit</name>
    <message>
        <source>The outline “%1” has changes that are not saved.</source>
        <translation>Le plan «&#xa0;%1&#xa0;» contient des modifications non enregistrées.</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>Les enregistrer d’abord&#xa0;?</translation>
    </message>
    <message>
        <source>The file “%1” has changed on disk since the outline was loaded or saved.</source>
        <translation>Le fichier «&#xa0;%1&#xa0;» a été modifié sur le disque depuis que le plan a été ouvert ou enregistré.</translation>
    </message>
    <message>
        <source>Overwrite what another program wrote there?</source>
        <translation>Écraser ce qu’un autre programme y a écrit&#xa0;?</translation>
    </message>
    <message>
        <source>&amp;Overwrite</source>
        <translation>É&amp;craser</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
</context>
<context>
    <name>Step</name>
    <message>
        <source>Move Up</source>
        <translation>Montée</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descente</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacement</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajout</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppression</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Collage</translation>
    </message>
    <message>
        <source>Over write</source>
        <translation>Écrasement</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommage</translation>
    </message>
    <message>
        <source>Indent</source>
        <translation>Augmentation du retrait</translation>
    </message>
    <message>
        <source>Outdent</source>
        <translation>Réduction du retrait</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplication</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importation</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacement</translation>
    </message>
    <message>
        <source>%1 of 1 node</source>
        <translation>%1 de 1 nœud</translation>
    </message>
    <message>
        <source>%1 of %2 nodes</source>
        <translation>%1 de %2 nœuds</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 de «&#xa0;%2&#xa0;»</translation>
    </message>
</context>
<context>
    <name>ramure::FindBar</name>
    <message>
        <source>Find in texts, URLs and messages</source>
        <translation>Rechercher dans les textes, URL et messages</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Select the next node that holds the search (F3)</source>
        <translation>Sélectionner le nœud suivant qui contient la recherche (F3)</translation>
    </message>
    <message>
        <source>Close, showing every node (Esc)</source>
        <translation>Fermer et afficher tous les nœuds (Échap)</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Remplacer par</translation>
    </message>
    <message>
        <source>Texts</source>
        <translation>Textes</translation>
    </message>
    <message>
        <source>URLs</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Selection only</source>
        <translation>Sélection seulement</translation>
    </message>
    <message>
        <source>Replace in the selected nodes and the nodes below them</source>
        <translation>Remplacer dans les nœuds sélectionnés et dans les nœuds en dessous</translation>
    </message>
    <message>
        <source>Replace All</source>
        <translation>Tout remplacer</translation>
    </message>
    <message>
        <source>No node holds &quot;%1&quot;</source>
        <translation>Aucun nœud ne contient «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>1 node found</source>
        <translation>1 nœud trouvé</translation>
    </message>
    <message>
        <source>%1 nodes found</source>
        <translation>%1 nœuds trouvés</translation>
    </message>
    <message>
        <source>Nothing to find: type the text to replace</source>
        <translation>Rien à rechercher&#xa0;: saisissez le texte à remplacer</translation>
    </message>
    <message>
        <source>Check Texts, URLs or Messages to replace in</source>
        <translation>Cochez Textes, URL ou Messages pour y remplacer</translation>
    </message>
    <message>
        <source>Select the nodes to replace in, or uncheck Selection only</source>
        <translation>Sélectionnez les nœuds où remplacer, ou décochez Sélection seulement</translation>
    </message>
    <message>
        <source>Nothing to replace: no node holds &quot;%1&quot; there</source>
        <translation>Rien à remplacer&#xa0;: aucun nœud n’y contient «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Replaced in 1 node - Ctrl+Z to undo</source>
        <translation>Remplacé dans 1 nœud – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Replaced in %1 nodes - Ctrl+Z to undo</source>
        <translation>Remplacé dans %1 nœuds – Ctrl+Z pour annuler</translation>
    </message>
</context>
<context>
    <name>ramure::Form1</name>
    <message>
        <source>No recovery copy is kept (%1); save to keep the changes safe</source>
        <translation>Aucune copie de récupération n’est conservée (%1)&#xa0;; enregistrez pour mettre les modifications en sûreté</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>ADD</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>UPdate</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Save in place</source>
        <translation>Enregistrer dans le fichier actuel</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
    <message>
        <source>Clear selection</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>Nodes on level %1 stay collapsed</source>
        <translation>Les nœuds du niveau %1 restent réduits</translation>
    </message>
    <message>
        <source>Deleted %1 - Ctrl+Z to undo</source>
        <translation>«&#xa0;%1&#xa0;» supprimé – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Deleted %1 and 1 node below it - Ctrl+Z to undo</source>
        <translation>«&#xa0;%1&#xa0;» et 1 nœud en dessous supprimés – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Deleted %1 and %2 nodes below it - Ctrl+Z to undo</source>
        <translation>«&#xa0;%1&#xa0;» et %2 nœuds en dessous supprimés – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Deleted %1 nodes - Ctrl+Z to undo</source>
        <translation>%1 nœuds supprimés – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Deleted %1 nodes and 1 node below them - Ctrl+Z to undo</source>
        <translation>%1 nœuds et 1 nœud en dessous supprimés – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Deleted %1 nodes and %2 nodes below them - Ctrl+Z to undo</source>
        <translation>%1 nœuds et %2 nœuds en dessous supprimés – Ctrl+Z pour annuler</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Ligne %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: Line %2: %3</source>
        <translation>%1&#xa0;: ligne %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Copied 1 node</source>
        <translation>1 nœud copié</translation>
    </message>
    <message>
        <source>Copied %1 nodes</source>
        <translation>%1 nœuds copiés</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>Raccourcis clavier</translation>
    </message>
    <message>
        <source>About Ramure</source>
        <translation>À propos de Ramure</translation>
    </message>
    <message>
        <source>Commands</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Undone: %1</source>
        <translation>Annulé&#xa0;: %1</translation>
    </message>
    <message>
        <source>1 node</source>
        <translation>1 nœud</translation>
    </message>
    <message>
        <source>%1 nodes</source>
        <translation>%1 nœuds</translation>
    </message>
    <message>
        <source>In the window:</source>
        <translation>Dans la fenêtre&#xa0;:</translation>
    </message>
    <message>
        <source>Save to the current file:  %1</source>
        <translation>Enregistrer dans le fichier actuel&#xa0;:  %1</translation>
    </message>
    <message>
        <source>Clear the selection (in the tree):  Esc</source>
        <translation>Désélectionner (dans l’arbre)&#xa0;:  Échap</translation>
    </message>
    <message>
        <source>Open a node&apos;s whole subtree (in the tree):  *</source>
        <translation>Développer tous les sous-nœuds d’un nœud (dans l’arbre)&#xa0;:  *</translation>
    </message>
    <message>
        <source>Delete the selected node (in the tree):  Del</source>
        <translation>Supprimer le nœud sélectionné (dans l’arbre)&#xa0;:  Suppr</translation>
    </message>
    <message>
        <source>An outline editor for site menus: build the menu&apos;s entries, save them as a tree file, and export the menu script for the Ovrel outline-menu library.</source>
        <translation>Un éditeur de plans pour les menus de sites&#xa0;: créez les entrées du menu, enregistrez-les dans un fichier arbre et exportez le script de menu pour la bibliothèque de menus Ovrel.</translation>
    </message>
    <message>
        <source>Delete</source>
        <comment>button</comment>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Annuler&#xa0;: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Re&amp;do %1</source>
        <translation>&amp;Rétablir&#xa0;: %1</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>&amp;Rétablir</translation>
    </message>
    <message>
        <source>&amp;Text :</source>
        <translation>&amp;Texte&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;URL :</source>
        <translation>&amp;URL&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Message :</source>
        <translation>&amp;Message&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nouveau</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save for &amp;Ovrel use</source>
        <translation>Enregistrer &amp;pour Ovrel</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Enregistrer &amp;sous...</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Fichiers &amp;récents</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importer...</translation>
    </message>
    <message>
        <source>&amp;Export As...</source>
        <translation>E&amp;xporter sous...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Node</source>
        <translation>&amp;Nœud</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Ajouter</translation>
    </message>
    <message>
        <source>&amp;Update</source>
        <translation>&amp;Mettre à jour</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;paste as child</source>
        <translation>C&amp;oller comme enfant</translation>
    </message>
    <message>
        <source>&amp;Over write</source>
        <translation>Éc&amp;raser</translation>
    </message>
    <message>
        <source>&amp;Move Up</source>
        <translation>Mon&amp;ter</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>&amp;Descendre</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>A&amp;ugmenter le retrait</translation>
    </message>
    <message>
        <source>Ou&amp;tdent</source>
        <translation>D&amp;iminuer le retrait</translation>
    </message>
    <message>
        <source>Add &amp;Sibling</source>
        <translation>Ajouter un nœud &amp;frère</translation>
    </message>
    <message>
        <source>Add &amp;Root</source>
        <translation>Ajouter une racin&amp;e</translation>
    </message>
    <message>
        <source>Dup&amp;licate</source>
        <translation>Dup&amp;liquer</translation>
    </message>
    <message>
        <source>Re&amp;name</source>
        <translation>Re&amp;nommer</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>Re&amp;chercher...</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>Rechercher le &amp;suivant</translation>
    </message>
    <message>
        <source>&amp;Replace...</source>
        <translation>Re&amp;mplacer...</translation>
    </message>
    <message>
        <source>&amp;Copy with subtree</source>
        <translation>Co&amp;pier avec les sous-nœuds</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>C&amp;oller</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Expand All</source>
        <translation>Tout &amp;développer</translation>
    </message>
    <message>
        <source>&amp;Collapse All</source>
        <translation>Tout &amp;réduire</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
    <message>
        <source>&amp;Keyboard Shortcuts</source>
        <translation>&amp;Raccourcis clavier</translation>
    </message>
    <message>
        <source>&amp;About Ramure</source>
        <translation>À &amp;propos de Ramure</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>The node&apos;s text, as the menu shows it</source>
        <translation>Le texte du nœud, tel que le menu l’affiche</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>The page that the node&apos;s menu entry opens</source>
        <translation>La page qu’ouvre l’entrée de menu du nœud</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>The message that the status bar shows while the pointer is on the entry</source>
        <translation>Le message que la barre d’état affiche tant que le pointeur est sur l’entrée</translation>
    </message>
    <message>
        <source>Adds a node from the fields below the selected node</source>
        <translation>Ajoute sous le nœud sélectionné un nœud fait des champs</translation>
    </message>
    <message>
        <source>Gives the selected node the text, URL and message of the fields</source>
        <translation>Donne au nœud sélectionné le texte, l’URL et le message des champs</translation>
    </message>
    <message>
        <source>Deletes the selected nodes with the nodes below them</source>
        <translation>Supprime les nœuds sélectionnés avec les nœuds qu’ils contiennent</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Arborescence</translation>
    </message>
    <message>
        <source>The menu&apos;s entries: drag a node to move it, Delete removes it</source>
        <translation>Les entrées du menu&#xa0;: faites glisser un nœud pour le déplacer, Suppr le supprime</translation>
    </message>
    <message>
        <source>The outline, with the find bar below it while that is open</source>
        <translation>L’arborescence, avec en dessous la barre de recherche quand elle est ouverte</translation>
    </message>
    <message>
        <source>Node fields</source>
        <translation>Champs du nœud</translation>
    </message>
    <message>
        <source>The text, URL and message of a node, and its buttons</source>
        <translation>Le texte, l’URL et le message d’un nœud, et ses boutons</translation>
    </message>
    <message>
        <source>Not added: %1</source>
        <translation>Non ajouté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not updated: %1</source>
        <translation>Non modifié&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not pasted: %1</source>
        <translation>Non collé&#xa0;: %1</translation>
    </message>
    <message>
        <source>no node is copied (Node, Copy)</source>
        <translation>aucun nœud n’est copié (Nœud, Copier)</translation>
    </message>
    <message>
        <source>Not overwritten: %1</source>
        <translation>Non écrasé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>Non enregistré&#xa0;: %1</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 enregistré</translation>
    </message>
    <message>
        <source>Not loaded: %1</source>
        <translation>Non ouvert&#xa0;: %1</translation>
    </message>
    <message>
        <source>Loaded %1: 1 node</source>
        <translation>%1 ouvert&#xa0;: 1 nœud</translation>
    </message>
    <message>
        <source>Loaded %1: %2 nodes</source>
        <translation>%1 ouvert&#xa0;: %2 nœuds</translation>
    </message>
    <message>
        <source>Menu script not written: %1</source>
        <translation>Script de menu non écrit&#xa0;: %1</translation>
    </message>
    <message>
        <source>Menu script written to %1</source>
        <translation>Script de menu écrit dans %1</translation>
    </message>
    <message>
        <source>Nothing moved: no node is selected</source>
        <translation>Rien n’a bougé&#xa0;: aucun nœud n’est sélectionné</translation>
    </message>
    <message>
        <source>Nothing moved: the selected nodes have no room there</source>
        <translation>Rien n’a bougé&#xa0;: les nœuds sélectionnés n’ont pas la place d’aller là</translation>
    </message>
    <message>
        <source>Nothing moved: %1</source>
        <translation>Rien n’a bougé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not renamed: %1</source>
        <translation>Non renommé&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not imported: %1</source>
        <translation>Non importé&#xa0;: %1</translation>
    </message>
    <message>
        <source>it holds no node</source>
        <translation>il ne contient aucun nœud</translation>
    </message>
    <message>
        <source>Imported 1 node from %1</source>
        <translation>1 nœud importé de %1</translation>
    </message>
    <message>
        <source>Imported %1 nodes from %2</source>
        <translation>%1 nœuds importés de %2</translation>
    </message>
    <message>
        <source>Not exported: %1</source>
        <translation>Non exporté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Outline exported to %1</source>
        <translation>Plan exporté dans %1</translation>
    </message>
    <message>
        <source>Nothing copied: no node is selected</source>
        <translation>Rien n’a été copié&#xa0;: aucun nœud n’est sélectionné</translation>
    </message>
    <message>
        <source>Nothing copied: %1</source>
        <translation>Rien n’a été copié&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not pasted: nothing is copied (Edit, Copy with subtree)</source>
        <translation>Non collé&#xa0;: rien n’est copié (Édition, Copier avec les sous-nœuds)</translation>
    </message>
    <message>
        <source>Address of the site, that relative URLs start from (such as https://example.org/):</source>
        <translation>Adresse du site, d’où partent les URL relatives (par exemple https://example.org/) :</translation>
    </message>
    <message>
        <source>Sitemap</source>
        <translation>Plan du site</translation>
    </message>
    <message>
        <source>The address needs a scheme and a host (such as https://example.org/):</source>
        <translation>L’adresse doit avoir un schéma et un hôte (par exemple https://example.org/) :</translation>
    </message>
    <message>
        <source>Sitemap exported to %1</source>
        <translation>Plan du site exporté dans %1</translation>
    </message>
    <message>
        <source>Sitemap exported to %1, 1 URL left out (other hosts, unsafe or mailto:, fragments)</source>
        <translation>Plan du site exporté dans %1, 1 URL laissée de côté (autres hôtes, non sûres ou mailto:, fragments)</translation>
    </message>
    <message>
        <source>Sitemap exported to %1, %2 URLs left out (other hosts, unsafe or mailto:, fragments)</source>
        <translation>Plan du site exporté dans %1, %2 URL laissées de côté (autres hôtes, non sûres ou mailto:, fragments)</translation>
    </message>
    <message>
        <source>Site &amp;folder...</source>
        <translation>&amp;Dossier de site...</translation>
    </message>
    <message>
        <source>Import an entry for each HTML page of a site folder</source>
        <translation>Importer une entrée pour chaque page HTML d’un dossier de site</translation>
    </message>
    <message>
        <source>Added an entry for %1</source>
        <translation>Entrée ajoutée pour %1</translation>
    </message>
    <message>
        <source>Site Folder to Import</source>
        <translation>Dossier de site à importer</translation>
    </message>
    <message>
        <source>left out, as it cannot be read: %1</source>
        <translation>laissé de côté, car illisible&#xa0;: %1</translation>
    </message>
    <message>
        <source>%1 pages or folders left out, as they cannot be read: %2</source>
        <translation>%1 pages ou dossiers laissés de côté, car illisibles&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>ramure::OnlineCheckRun</name>
    <message>
        <source>An online check is running already</source>
        <translation>Une vérification en ligne est déjà en cours</translation>
    </message>
    <message>
        <source>The outline cannot be copied for the check: %1</source>
        <translation>Impossible de copier le plan pour la vérification&#xa0;: %1</translation>
    </message>
    <message>
        <source>The link check cannot run %1: %2</source>
        <translation>La vérification des liens ne peut pas lancer %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>The link check stopped: %1</source>
        <translation>La vérification des liens s’est arrêtée&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>ramure::PreviewLauncher</name>
    <message>
        <source>No browser opens the preview %1</source>
        <translation>Aucun navigateur n’ouvre l’aperçu %1</translation>
    </message>
</context>
<context>
    <name>ramure::ProblemsPanel</name>
    <message>
        <source>Problems</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>Site Folder...</source>
        <translation>Dossier du site...</translation>
    </message>
    <message>
        <source>Check web addresses online</source>
        <translation>Vérifier les adresses web en ligne</translation>
    </message>
    <message>
        <source>Check Again</source>
        <translation>Vérifier à nouveau</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Severity</source>
        <translation>Gravité</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1 of %2 web addresses</source>
        <translation>%1 adresses web sur %2</translation>
    </message>
    <message>
        <source>online check cancelled</source>
        <translation>vérification en ligne annulée</translation>
    </message>
    <message>
        <source>No site folder: the files are not checked</source>
        <translation>Aucun dossier de site&#xa0;: les fichiers ne sont pas vérifiés</translation>
    </message>
    <message>
        <source>Site folder: %1</source>
        <translation>Dossier du site&#xa0;: %1</translation>
    </message>
    <message>
        <source>asking the web</source>
        <translation>interrogation du web</translation>
    </message>
    <message>
        <source>error</source>
        <translation>erreur</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>avertissement</translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 erreur</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 erreurs</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 avertissement</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 avertissements</translation>
    </message>
    <message>
        <source>No problems</source>
        <translation>Aucun problème</translation>
    </message>
    <message>
        <source>web addresses asked</source>
        <translation>adresses web interrogées</translation>
    </message>
    <message>
        <source>Double-click to add an entry for %1 under the selected node</source>
        <translation>Double-cliquer pour ajouter une entrée pour %1 sous le nœud sélectionné</translation>
    </message>
</context>
<context>
    <name>ramure::PublishTools</name>
    <message>
        <source>the outline</source>
        <translation>le plan</translation>
    </message>
    <message>
        <source>Site Folder of %1</source>
        <translation>Dossier du site de %1</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problèmes</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>&amp;Preview in Browser</source>
        <translation>A&amp;perçu dans le navigateur</translation>
    </message>
    <message>
        <source>Check &amp;Links</source>
        <translation>&amp;Vérifier les liens</translation>
    </message>
    <message>
        <source>Click to copy the path of the preview page</source>
        <translation>Cliquer pour copier le chemin de la page d’aperçu</translation>
    </message>
    <message>
        <source>Preview: %1</source>
        <translation>Aperçu&#xa0;: %1</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>%1 copié</translation>
    </message>
    <message>
        <source>Preview &amp;Navigation</source>
        <translation>Aperçu de la &amp;navigation</translation>
    </message>
</context>
<context>
    <name>ramure::RecoveryKeeper</name>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>Ramure did not close normally. A recovery copy of the outline “%1” holds changes that were not saved.</source>
        <translation>Ramure ne s’est pas fermé normalement. Une copie de récupération du plan «&#xa0;%1&#xa0;» contient des modifications qui n’ont pas été enregistrées.</translation>
    </message>
    <message>
        <source>The copy was written %1. Restore it?</source>
        <translation>La copie a été écrite le %1. La restaurer&#xa0;?</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>impossible d’écrire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>impossible de créer le dossier %1</translation>
    </message>
    <message>
        <source>%1.lock cannot be locked</source>
        <translation>impossible de verrouiller %1.lock</translation>
    </message>
</context>
</TS>

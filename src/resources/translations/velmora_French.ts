<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AboutPage</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Graphics driver</source>
        <translation>Pilote graphique</translation>
    </message>
    <message>
        <source>Advanced options are shown</source>
        <translation>Les options avancées sont affichées</translation>
    </message>
    <message>
        <source>Show advanced options</source>
        <translation>Afficher les options avancées</translation>
    </message>
</context>
<context>
    <name>AboutWindow_vmx</name>
    <message>
        <source>About Velmora Viewer</source>
        <translation>À propos de Velmora Viewer</translation>
    </message>
    <message>
        <source>Velmora Viewer version</source>
        <translation>Version de Velmora Viewer</translation>
    </message>
    <message>
        <source>Automatically check for update</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>Check for update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>Software is up-to-date</source>
        <translation>Le logiciel est à jour</translation>
    </message>
    <message>
        <source>Copyright (c) 2026 Velmora. All rights reserved.</source>
        <translation>Copyright (c) 2026 Velmora. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Remerciements</translation>
    </message>
</context>
<context>
    <name>CmdNavigationAction</name>
    <message>
        <source>ahead</source>
        <translation>en avant</translation>
    </message>
    <message>
        <source>back</source>
        <translation>en arrière</translation>
    </message>
    <message>
        <source>left</source>
        <translation>à gauche</translation>
    </message>
    <message>
        <source>right</source>
        <translation>à droite</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Déplacer</translation>
    </message>
    <message>
        <source>Yaw clockwise</source>
        <translation>Lacet horaire</translation>
    </message>
    <message>
        <source>Yaw counter-clockwise</source>
        <translation>Lacet antihoraire</translation>
    </message>
    <message>
        <source>Pitch counter-clockwise</source>
        <translation>Tangage antihoraire</translation>
    </message>
    <message>
        <source>Pitch clockwise</source>
        <translation>Tangage horaire</translation>
    </message>
    <message>
        <source>Roll counter-clockwise</source>
        <translation>Roulis antihoraire</translation>
    </message>
    <message>
        <source>Roll clockwise</source>
        <translation>Roulis horaire</translation>
    </message>
    <message>
        <source>Movement speed %1</source>
        <translation>Vitesse de déplacement %1</translation>
    </message>
    <message>
        <source>Thrust %1</source>
        <translation>Poussée %1</translation>
    </message>
</context>
<context>
    <name>CmdShapeProperties</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Color (surface)</source>
        <translation>Couleur (surface)</translation>
    </message>
    <message>
        <source>Color (curve)</source>
        <translation>Couleur (courbe)</translation>
    </message>
    <message>
        <source>Centroid</source>
        <translation>Centre de gravité</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Aire</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Inertia</source>
        <translation>Inertie</translation>
    </message>
    <message>
        <source>Vertex</source>
        <translation>Sommet</translation>
    </message>
    <message>
        <source>Edge</source>
        <translation>Arête</translation>
    </message>
    <message>
        <source>Wire</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>Shell</source>
        <translation>Coque</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Solide</translation>
    </message>
    <message>
        <source>Compsolid</source>
        <translation>Solide composé</translation>
    </message>
    <message>
        <source>Compound</source>
        <translation>Composé</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Max. tolerance</source>
        <translation>Tolérance max.</translation>
    </message>
    <message>
        <source>Min. tolerance</source>
        <translation>Tolérance min.</translation>
    </message>
    <message>
        <source>Nodes</source>
        <translation>Nœuds</translation>
    </message>
    <message>
        <source>Triangles</source>
        <translation>Triangles</translation>
    </message>
    <message>
        <source>Quads</source>
        <translation>Quadrangles</translation>
    </message>
    <message>
        <source>Tetrahedrons</source>
        <translation>Tétraèdres</translation>
    </message>
    <message>
        <source>Prisms</source>
        <translation>Prismes</translation>
    </message>
    <message>
        <source>Pyramids</source>
        <translation>Pyramides</translation>
    </message>
    <message>
        <source>Hexahedrons</source>
        <translation>Hexaèdres</translation>
    </message>
    <message>
        <source>Max. deflection</source>
        <translation>Flèche max.</translation>
    </message>
    <message>
        <source>BndBox Min</source>
        <translation>Boîte englobante min.</translation>
    </message>
    <message>
        <source>BndBox Max</source>
        <translation>Boîte englobante max.</translation>
    </message>
    <message>
        <source>BndBox Delta</source>
        <translation>Boîte englobante delta</translation>
    </message>
    <message>
        <source>Subcolor</source>
        <translation>Sous-couleur</translation>
    </message>
    <message>
        <source>Ref.</source>
        <translation>Réf.</translation>
    </message>
    <message>
        <source>Ins. </source>
        <translation>Inst. </translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ColorName</name>
    <message>
        <source>BLACK</source>
        <translation>NOIR</translation>
    </message>
    <message>
        <source>MATRABLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MATRAGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ALICEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANTIQUEWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AQUAMARINE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AZURE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEIGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BISQUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLANCHEDALMOND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BLUE1</source>
        <translation>BLEU1</translation>
    </message>
    <message>
        <source>BLUE2</source>
        <translation type="unfinished">BLEU2</translation>
    </message>
    <message>
        <source>BLUE3</source>
        <translation type="unfinished">BLEU3</translation>
    </message>
    <message>
        <source>BLUE4</source>
        <translation type="unfinished">BLEU4</translation>
    </message>
    <message>
        <source>BLUEVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN</source>
        <translation>MARRON</translation>
    </message>
    <message>
        <source>BROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BURLYWOOD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CADETBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHARTREUSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CHOCOLATE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORAL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNFLOWERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CORNSILK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKKHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKOLIVEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DARKVIOLET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DEEPSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DODGERBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIREBRICK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FLORALWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FORESTGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAINSBORO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GHOSTWHITE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD</source>
        <translation>OR</translation>
    </message>
    <message>
        <source>GOLD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY</source>
        <translation>GRIS</translation>
    </message>
    <message>
        <source>GRAY0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY13</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY14</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY15</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY17</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY18</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY19</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY20</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY22</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY23</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY24</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY25</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY26</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY27</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY28</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY29</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY31</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY33</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY34</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY35</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY36</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY37</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY38</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY39</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY41</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY42</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY43</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY44</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY45</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY46</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY47</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY48</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY49</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY51</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY52</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY53</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY54</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY55</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY56</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY57</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY58</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY59</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY60</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY61</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY62</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY63</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY65</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY66</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY67</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY68</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY69</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY70</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY71</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY72</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY73</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY74</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY75</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY76</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY77</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY78</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY79</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY81</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY82</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY83</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY85</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY86</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY87</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY88</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY89</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY91</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY92</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY93</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY94</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY95</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY97</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY98</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GRAY99</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN</source>
        <translation>VERT</translation>
    </message>
    <message>
        <source>GREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GREENYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HONEYDEW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HOTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INDIANRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IVORY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KHAKI4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAVENDERBLUSH4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LAWNGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LEMONCHIFFON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCORAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTCYAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENROD4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGOLDENRODYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTPINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTSTEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIGHTYELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LIMEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LINEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAGENTA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAROON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMAQUAMARINE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMPURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMSPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMTURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MEDIUMVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIDNIGHTBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MINTCREAM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MISTYROSE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MOCCASIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVAJOWHITE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NAVYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLDLACE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OLIVEDRAB4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE</source>
        <translation>ORANGE</translation>
    </message>
    <message>
        <source>ORANGE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORANGERED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ORCHID4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGOLDENROD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALETURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PALEVIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PAPAYAWHIP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PEACHPUFF4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PERU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK</source>
        <translation>ROSE</translation>
    </message>
    <message>
        <source>PINK1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PINK4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLUM4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>POWDERBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURPLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED</source>
        <translation>ROUGE</translation>
    </message>
    <message>
        <source>RED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROSYBROWN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ROYALBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SADDLEBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SALMON4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SANDYBROWN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEAGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEASHELL4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BEET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SIENNA4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SKYBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SLATEGRAY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SNOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SPRINGGREEN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STEELBLUE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TAN4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THISTLE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TOMATO4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TURQUOISE4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLET</source>
        <translation>VIOLET</translation>
    </message>
    <message>
        <source>VIOLETRED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VIOLETRED4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHEAT4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITESMOKE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW</source>
        <translation>JAUNE</translation>
    </message>
    <message>
        <source>YELLOW2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOW4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>YELLOWGREEN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WHITE</source>
        <translation>BLANC</translation>
    </message>
</context>
<context>
    <name>ContextMenu</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>Show Only</source>
        <translation>Afficher uniquement</translation>
    </message>
</context>
<context>
    <name>Corvisto</name>
    <message>
        <source>This file has been already opened!</source>
        <translation>Ce fichier est déjà ouvert !</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Surface area</source>
        <translation>Aire de surface</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densité</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Masse</translation>
    </message>
    <message>
        <source>Centre of gravity</source>
        <translation>Centre de gravité</translation>
    </message>
    <message>
        <source>Inertia tensor</source>
        <translation>Tenseur d&apos;inertie</translation>
    </message>
    <message>
        <source>Rotation matrix</source>
        <translation>Matrice de rotation</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Advanced options have been revealed</source>
        <translation>Les options avancées ont été dévoilées</translation>
    </message>
    <message>
        <source>Use at your own risk!</source>
        <translation>À utiliser à vos risques et périls !</translation>
    </message>
    <message>
        <source>All supported formats</source>
        <translation>Tous les formats pris en charge</translation>
    </message>
</context>
<context>
    <name>CustomToolBar</name>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Coupe</translation>
    </message>
    <message>
        <source>Explode</source>
        <translation>Éclaté</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Matériaux</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>Mesurer</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Mass Props.</source>
        <translation>Prop. massiques</translation>
    </message>
</context>
<context>
    <name>CustomToolBar_vmx</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Coupe</translation>
    </message>
    <message>
        <source>Explode</source>
        <translation>Éclaté</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Matériaux</translation>
    </message>
    <message>
        <source>Mass Props.</source>
        <translation>Prop. masse</translation>
    </message>
</context>
<context>
    <name>FileAssociation</name>
    <message>
        <source>File association</source>
        <translation>Association de fichiers</translation>
    </message>
    <message>
        <source>Velmora Viewer is not currently your default application for displaying 3D models. Do you want to associate file types?</source>
        <translation>Velmora Viewer n&apos;est pas actuellement votre application par défaut pour afficher les modèles 3D. Voulez-vous associer les types de fichiers ?</translation>
    </message>
</context>
<context>
    <name>FileFormatModel</name>
    <message>
        <source>CAD models formats</source>
        <translation>Formats de modèles CAO</translation>
    </message>
    <message>
        <source>Mesh models formats</source>
        <translation>Formats de maillages</translation>
    </message>
    <message>
        <source>CAD/mesh models formats</source>
        <translation>Formats CAO/maillages</translation>
    </message>
    <message>
        <source>Point Cloud data formats</source>
        <translation>Formats de nuages de points</translation>
    </message>
    <message>
        <source>Auxillury formats: text, images, etc</source>
        <translation>Formats auxiliaires : texte, images, etc.</translation>
    </message>
    <message>
        <source>OpenCascade Boundary Representation</source>
        <translation>Représentation par frontières OpenCascade</translation>
    </message>
    <message>
        <source>STandard for Exchange of Product model data</source>
        <translation>STEP – norme d&apos;échange de données de produit</translation>
    </message>
    <message>
        <source>Initial Graphics Exchange Specification</source>
        <translation>IGES – Initial Graphics Exchange Specification</translation>
    </message>
    <message>
        <source>JT</source>
        <translation>JT</translation>
    </message>
    <message>
        <source>Polygon File Format</source>
        <translation>Format de fichier polygonal</translation>
    </message>
    <message>
        <source>STereo Lithography Format</source>
        <translation>Format de stéréolithographie</translation>
    </message>
    <message>
        <source>Wavefront Object</source>
        <translation>Objet Wavefront</translation>
    </message>
    <message>
        <source>GL Transmission Format</source>
        <translation>GL Transmission Format</translation>
    </message>
    <message>
        <source>GL Transmission Format (Binary)</source>
        <translation>GL Transmission Format (binaire)</translation>
    </message>
    <message>
        <source>Portable Network Graphics</source>
        <translation>Portable Network Graphics</translation>
    </message>
</context>
<context>
    <name>FileInformationPage</name>
    <message>
        <source>File information</source>
        <translation>Informations sur le fichier</translation>
    </message>
    <message>
        <source>none</source>
        <translation>aucune</translation>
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
    <name>HelpPage</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Left button: rotate</source>
        <translation>Bouton gauche : rotation</translation>
    </message>
    <message>
        <source>Middle button: pan</source>
        <translation>Bouton du milieu : déplacement</translation>
    </message>
    <message>
        <source>Wheel: zoom</source>
        <translation>Molette : zoom</translation>
    </message>
    <message>
        <source>Right button: context menu</source>
        <translation>Bouton droit : menu contextuel</translation>
    </message>
    <message>
        <source>Double click: fit the picked part</source>
        <translation>Double-clic : cadrer la pièce choisie</translation>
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
    <name>LegalPage</name>
    <message>
        <source>Legal</source>
        <translation>Mentions légales</translation>
    </message>
    <message>
        <source>uses these libraries:</source>
        <translation>utilise ces bibliothèques :</translation>
    </message>
    <message>
        <source>Licence</source>
        <translation>Licence</translation>
    </message>
</context>
<context>
    <name>MassPropertiesTool</name>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
</context>
<context>
    <name>MaterialsToolPanel_vmx</name>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Plastic</source>
        <translation>Plastique</translation>
    </message>
    <message>
        <source>Shiny Plastic</source>
        <translation>Plastique brillant</translation>
    </message>
    <message>
        <source>Satin</source>
        <translation>Satiné</translation>
    </message>
    <message>
        <source>Metalized</source>
        <translation>Métallisé</translation>
    </message>
    <message>
        <source>Brass</source>
        <translation>Laiton</translation>
    </message>
    <message>
        <source>Bronze</source>
        <translation>Bronze</translation>
    </message>
    <message>
        <source>Copper</source>
        <translation>Cuivre</translation>
    </message>
    <message>
        <source>Gold</source>
        <translation>Or</translation>
    </message>
    <message>
        <source>Pewter</source>
        <translation>Étain</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Steel</source>
        <translation>Acier</translation>
    </message>
    <message>
        <source>Chrome</source>
        <translation>Chrome</translation>
    </message>
    <message>
        <source>Aluminum</source>
        <translation>Aluminium</translation>
    </message>
    <message>
        <source>Stone</source>
        <translation>Pierre</translation>
    </message>
    <message>
        <source>Obsidian</source>
        <translation>Obsidienne</translation>
    </message>
    <message>
        <source>Charcoal</source>
        <translation>Charbon</translation>
    </message>
    <message>
        <source>Neon</source>
        <translation>Néon</translation>
    </message>
    <message>
        <source>Jade</source>
        <translation>Jade</translation>
    </message>
    <message>
        <source>Water</source>
        <translation>Eau</translation>
    </message>
    <message>
        <source>Glass</source>
        <translation>Verre</translation>
    </message>
    <message>
        <source>Diamond</source>
        <translation>Diamant</translation>
    </message>
</context>
<context>
    <name>MeasureController</name>
    <message>
        <source>N/A</source>
        <translation>N/D</translation>
    </message>
</context>
<context>
    <name>MeasurePanel</name>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longueur</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Pick the shapes to measure</source>
        <translation>Choisissez les formes à mesurer</translation>
    </message>
    <message>
        <source>Not measuring</source>
        <translation>Aucune mesure</translation>
    </message>
</context>
<context>
    <name>MinorAssemblyBar</name>
    <message>
        <source>Parent</source>
        <translation>Parent</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>MinorOverflowBar</name>
    <message>
        <source>Show/hide message window</source>
        <translation>Afficher/masquer la fenêtre des messages</translation>
    </message>
    <message>
        <source>Enable/disable perspective mode</source>
        <translation>Activer/désactiver la perspective</translation>
    </message>
    <message>
        <source>Fit all</source>
        <translation>Tout ajuster</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>Tout afficher</translation>
    </message>
    <message>
        <source>Window polygon selection</source>
        <translation>Sélection par polygone</translation>
    </message>
    <message>
        <source>Rubber-band selection</source>
        <translation>Sélection rectangulaire</translation>
    </message>
    <message>
        <source>Orbit rotation by single touch</source>
        <translation>Rotation à un doigt</translation>
    </message>
    <message>
        <source>Pan by single touch</source>
        <translation>Déplacement à un doigt</translation>
    </message>
    <message>
        <source>Zoom by single touch</source>
        <translation>Zoom à un doigt</translation>
    </message>
</context>
<context>
    <name>OptionListModelGeneral</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Viewer background</source>
        <translation>Fond de la vue</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Dégradé</translation>
    </message>
    <message>
        <source>Write log file</source>
        <translation>Écrire le fichier journal</translation>
    </message>
    <message>
        <source>Show trihedron</source>
        <translation>Afficher le trièdre</translation>
    </message>
    <message>
        <source>Interaction</source>
        <translation>Interaction</translation>
    </message>
    <message>
        <source>Auto-sync with assembly tree</source>
        <translation>Synchroniser avec l&apos;arbre d&apos;assemblage</translation>
    </message>
    <message>
        <source>Enable z-rotation</source>
        <translation>Autoriser la rotation autour de z</translation>
    </message>
    <message>
        <source>Accelerate rotation (Orbit view), %</source>
        <translation>Accélérer la rotation (vue orbite), %</translation>
    </message>
    <message>
        <source>Mouse input sensitivity (First Person), %</source>
        <translation>Sensibilité de la souris (première personne), %</translation>
    </message>
    <message>
        <source>Use RAW mouse input</source>
        <translation>Utiliser la saisie souris brute</translation>
    </message>
    <message>
        <source>Rotate around point</source>
        <translation>Tourner autour du point</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Actif</translation>
    </message>
    <message>
        <source>Picked</source>
        <translation>Choisi</translation>
    </message>
    <message>
        <source>Picked center</source>
        <translation>Centre choisi</translation>
    </message>
    <message>
        <source>Camera at</source>
        <translation>Caméra en</translation>
    </message>
    <message>
        <source>Scene center</source>
        <translation>Centre de la scène</translation>
    </message>
    <message>
        <source>Dynamic selection highlight</source>
        <translation>Surbrillance dynamique</translation>
    </message>
    <message>
        <source>Pop-up highlighting of detected parts</source>
        <translation>Surbrillance des pièces détectées (fenêtre)</translation>
    </message>
    <message>
        <source>[Advanced] Show diagnostic info within dynamic highlighting</source>
        <translation>[Advanced] Afficher les diagnostics de la surbrillance dynamique</translation>
    </message>
    <message>
        <source>Wireframe</source>
        <translation>Filaire</translation>
    </message>
    <message>
        <source>As display mode</source>
        <translation>Comme le mode d&apos;affichage</translation>
    </message>
    <message>
        <source>Highlighting of detected parts</source>
        <translation>Surbrillance des pièces détectées</translation>
    </message>
    <message>
        <source>Highlighting of selected parts</source>
        <translation>Surbrillance des pièces sélectionnées</translation>
    </message>
    <message>
        <source>Animated transaction duration, ms</source>
        <translation>Durée des transitions animées, ms</translation>
    </message>
    <message>
        <source>Performance counters</source>
        <translation>Compteurs de performance</translation>
    </message>
    <message>
        <source>Show performance counters</source>
        <translation>Afficher les compteurs de performance</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Fréquence d&apos;images</translation>
    </message>
    <message>
        <source>CPU (rendering thread)</source>
        <translation>CPU (fil de rendu)</translation>
    </message>
    <message>
        <source>Rendered layers</source>
        <translation>Calques rendus</translation>
    </message>
    <message>
        <source>Rendered structures</source>
        <translation>Structures rendues</translation>
    </message>
    <message>
        <source>Rendered primitive groups</source>
        <translation>Groupes de primitives rendus</translation>
    </message>
    <message>
        <source>Rendered primitive arrays</source>
        <translation>Tableaux de primitives rendus</translation>
    </message>
    <message>
        <source>Rendered triangles</source>
        <translation>Triangles rendus</translation>
    </message>
    <message>
        <source>Rendered points</source>
        <translation>Points rendus</translation>
    </message>
    <message>
        <source>GPU memory usage</source>
        <translation>Mémoire GPU utilisée</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Avancé</translation>
    </message>
    <message>
        <source>Verbose output (log extra messages)</source>
        <translation>Sortie détaillée (messages supplémentaires)</translation>
    </message>
    <message>
        <source>[Advanced] Use deprecated OpenGL Fixed-Function-Pipeline</source>
        <translation>[Advanced] Utiliser le pipeline fixe OpenGL obsolète</translation>
    </message>
    <message>
        <source>[Advanced] Create debug OpenGL context</source>
        <translation>[Advanced] Créer un contexte OpenGL de débogage</translation>
    </message>
    <message>
        <source>[Advanced] GLSL warnings log</source>
        <translation>[Advanced] Journal des avertissements GLSL</translation>
    </message>
    <message>
        <source>[Advanced] Continuous rendering without immediate buffer caching</source>
        <translation>[Advanced] Rendu continu sans tampon intermédiaire</translation>
    </message>
</context>
<context>
    <name>OptionListModelImportExport</name>
    <message>
        <source>No merging</source>
        <translation>Sans fusion</translation>
    </message>
    <message>
        <source>20°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>45°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>60°</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Any angle</source>
        <translation>Tout angle</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Display units</source>
        <translation>Unités d&apos;affichage</translation>
    </message>
    <message>
        <source>System units</source>
        <translation>Unités du système</translation>
    </message>
    <message>
        <source>STEP Import</source>
        <translation>Import STEP</translation>
    </message>
    <message>
        <source>Read geometry from</source>
        <translation>Lire la géométrie depuis</translation>
    </message>
    <message>
        <source>Shape Definition Representation</source>
        <translation>Représentation de définition de forme</translation>
    </message>
    <message>
        <source>Product Definition</source>
        <translation>Définition de produit</translation>
    </message>
    <message>
        <source>Product context</source>
        <translation>Contexte produit</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tout</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Conception</translation>
    </message>
    <message>
        <source>Analysis</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>Preferred representation</source>
        <translation>Représentation préférée</translation>
    </message>
    <message>
        <source>Advanced BRep</source>
        <translation>BRep avancé</translation>
    </message>
    <message>
        <source>Manifold Surface</source>
        <translation>Surface variété</translation>
    </message>
    <message>
        <source>Geometrically Bounded Surface</source>
        <translation>Surface géométriquement bornée</translation>
    </message>
    <message>
        <source>Read assembly as</source>
        <translation>Lire l&apos;assemblage comme</translation>
    </message>
    <message>
        <source>Assembly</source>
        <translation>Assemblage</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Structure</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forme</translation>
    </message>
    <message>
        <source>Read Shape Representation Relationships (AP203 hybrid models)</source>
        <translation>Lire les relations entre représentations de forme (modèles hybrides AP203)</translation>
    </message>
    <message>
        <source>Read Shape Aspect entities</source>
        <translation>Lire les entités Shape Aspect</translation>
    </message>
    <message>
        <source>IGES Import</source>
        <translation>Import IGES</translation>
    </message>
    <message>
        <source>Curve continuity</source>
        <translation>Continuité des courbes</translation>
    </message>
    <message>
        <source>Allow C0</source>
        <translation>Autoriser C0</translation>
    </message>
    <message>
        <source>Prefer C1</source>
        <translation>Préférer C1</translation>
    </message>
    <message>
        <source>Force C2 for splines</source>
        <translation>Forcer C2 pour les splines</translation>
    </message>
    <message>
        <source>Edge representation</source>
        <translation>Représentation des arêtes</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Prefer 2D curves</source>
        <translation>Préférer les courbes 2D</translation>
    </message>
    <message>
        <source>Force 2D curves</source>
        <translation>Forcer les courbes 2D</translation>
    </message>
    <message>
        <source>Prefer 3D curves</source>
        <translation>Préférer les courbes 3D</translation>
    </message>
    <message>
        <source>Force 3D curves</source>
        <translation>Forcer les courbes 3D</translation>
    </message>
    <message>
        <source>Only visible</source>
        <translation>Visibles seulement</translation>
    </message>
    <message>
        <source>JT Import</source>
        <translation>Import JT</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unité</translation>
    </message>
    <message>
        <source>Constant Level of Detail</source>
        <translation>Niveau de détail fixe</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Meilleur</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bas</translation>
    </message>
    <message>
        <source>Rough</source>
        <translation>Grossier</translation>
    </message>
    <message>
        <source>Distant</source>
        <translation>Lointain</translation>
    </message>
    <message>
        <source>BRep from Primitive Sets</source>
        <translation>BRep à partir des ensembles de primitives</translation>
    </message>
    <message>
        <source>Try deduplicating JT primitives</source>
        <translation>Dédoublonner les primitives JT</translation>
    </message>
    <message>
        <source>Smooth angle to merge vertices</source>
        <translation>Angle de lissage pour fusionner les sommets</translation>
    </message>
    <message>
        <source>PLY Import</source>
        <translation>Import PLY</translation>
    </message>
    <message>
        <source>STL Import</source>
        <translation>Import STL</translation>
    </message>
    <message>
        <source>OBJ Import</source>
        <translation>Import OBJ</translation>
    </message>
    <message>
        <source>Coordinate system mapping</source>
        <translation>Correspondance des repères</translation>
    </message>
    <message>
        <source>+Yforward +Zup (OCCT)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-Zforward +Yup</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionListModelVisualization</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Rendering resolution</source>
        <translation>Résolution du rendu</translation>
    </message>
    <message>
        <source>Anti-aliasing method</source>
        <translation>Anticrénelage</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>MSAA 2x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSAA 4x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MSAA 8x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest lighting quality</source>
        <translation>Qualité d&apos;éclairage maximale</translation>
    </message>
    <message>
        <source>[Advanced] VSync</source>
        <translation>[Advanced] VSync</translation>
    </message>
    <message>
        <source>[Advanced] Depth pre-pass</source>
        <translation>[Advanced] Prépasse de profondeur</translation>
    </message>
    <message>
        <source>Order-independent transparency</source>
        <translation>Transparence indépendante de l&apos;ordre</translation>
    </message>
    <message>
        <source>Weight OIT Depth Factor</source>
        <translation>Poids de profondeur OIT</translation>
    </message>
    <message>
        <source>[Advanced] Force blending for RGBA textures</source>
        <translation>[Advanced] Forcer le mélange des textures RGBA</translation>
    </message>
    <message>
        <source>Anisotropic filtering level of the texture</source>
        <translation>Filtrage anisotrope des textures</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rapide</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Moyen</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Meilleur</translation>
    </message>
    <message>
        <source>Perspective mode</source>
        <translation>Mode perspective</translation>
    </message>
    <message>
        <source>Field of view (degrees)</source>
        <translation>Champ de vision (degrés)</translation>
    </message>
    <message>
        <source>[Advanced] Culling distance, %</source>
        <translation>[Advanced] Distance d&apos;élimination, %</translation>
    </message>
    <message>
        <source>[Advanced] Culling size, px</source>
        <translation>[Advanced] Taille d&apos;élimination, px</translation>
    </message>
    <message>
        <source>Navigation mode</source>
        <translation>Mode de navigation</translation>
    </message>
    <message>
        <source>Orbit</source>
        <translation>Orbite</translation>
    </message>
    <message>
        <source>Flight</source>
        <translation>Vol</translation>
    </message>
    <message>
        <source>Walk</source>
        <translation>Marche</translation>
    </message>
    <message>
        <source>Free nodes marker</source>
        <translation>Marqueur des nœuds libres</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Hide edges for big meshes (nodes number limit)</source>
        <translation>Masquer les arêtes des grands maillages (limite de nœuds)</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Face selection</source>
        <translation>Sélection de faces</translation>
    </message>
    <message>
        <source>Edge selection</source>
        <translation>Sélection d&apos;arêtes</translation>
    </message>
    <message>
        <source>Clipping plane</source>
        <translation>Plan de coupe</translation>
    </message>
    <message>
        <source>BRep triangulation</source>
        <translation>Triangulation BRep</translation>
    </message>
    <message>
        <source>Shape Meshing Quality</source>
        <translation>Qualité du maillage</translation>
    </message>
    <message>
        <source>Very Rough</source>
        <translation>Très grossier</translation>
    </message>
    <message>
        <source>Rough</source>
        <translation>Grossier</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevé</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Très élevé</translation>
    </message>
    <message>
        <source>Map isolines onto triangulation</source>
        <translation>Projeter les isolignes sur la triangulation</translation>
    </message>
    <message>
        <source>Minimal edge size</source>
        <translation>Taille minimale d&apos;arête</translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sans limite</translation>
    </message>
    <message>
        <source>[Advanced] Multi-threading</source>
        <translation>[Advanced] Multithread</translation>
    </message>
    <message>
        <source>[Advanced] Adaptive Min size</source>
        <translation>[Advanced] Taille minimale adaptative</translation>
    </message>
    <message>
        <source>[Advanced] Take into account internal Face vertices</source>
        <translation>[Advanced] Tenir compte des sommets internes des faces</translation>
    </message>
    <message>
        <source>[Advanced] Check the deviation of triangulation and interior of the Face</source>
        <translation>[Advanced] Vérifier l&apos;écart entre la triangulation et l&apos;intérieur de la face</translation>
    </message>
    <message>
        <source>Clipping planes</source>
        <translation>Plans de coupe</translation>
    </message>
    <message>
        <source>Show capping</source>
        <translation>Afficher les bouchons</translation>
    </message>
    <message>
        <source>Enable hatch texture on capping</source>
        <translation>Hachures sur les bouchons</translation>
    </message>
    <message>
        <source>Use default material for capping plane</source>
        <translation>Matériau par défaut pour les bouchons</translation>
    </message>
    <message>
        <source>Stereoscopic output</source>
        <translation>Sortie stéréoscopique</translation>
    </message>
    <message>
        <source>Stereo output mode</source>
        <translation>Mode de sortie stéréo</translation>
    </message>
    <message>
        <source>Row-interlaced</source>
        <translation>Entrelacé par lignes</translation>
    </message>
    <message>
        <source>Column-interlaced</source>
        <translation>Entrelacé par colonnes</translation>
    </message>
    <message>
        <source>ChessBoard</source>
        <translation>Damier</translation>
    </message>
    <message>
        <source>Anaglyph Red-Cyan</source>
        <translation>Anaglyphe rouge-cyan</translation>
    </message>
    <message>
        <source>Anaglyph Yellow-Blue</source>
        <translation>Anaglyphe jaune-bleu</translation>
    </message>
    <message>
        <source>Anaglyph Green-Magenta</source>
        <translation>Anaglyphe vert-magenta</translation>
    </message>
    <message>
        <source>Side-by-side</source>
        <translation>Côte à côte</translation>
    </message>
    <message>
        <source>Over/Under</source>
        <translation>Dessus/dessous</translation>
    </message>
    <message>
        <source>Shutter glasses</source>
        <translation>Lunettes à obturation</translation>
    </message>
    <message>
        <source>Stereoscopic output, reverse Left/Right</source>
        <translation>Sortie stéréoscopique, inverser gauche/droite</translation>
    </message>
    <message>
        <source>Stereoscopic camera, IOD [%]</source>
        <translation>Caméra stéréo, écart oculaire [%]</translation>
    </message>
    <message>
        <source>Stereoscopic camera, ZFocus</source>
        <translation>Caméra stéréo, focale Z</translation>
    </message>
    <message>
        <source>Ray-tracing rendering</source>
        <translation>Rendu par lancer de rayons</translation>
    </message>
    <message>
        <source>Raytracing render</source>
        <translation>Lancer de rayons</translation>
    </message>
    <message>
        <source>Ray-Tracing</source>
        <translation>Lancer de rayons</translation>
    </message>
    <message>
        <source>Path-Tracing</source>
        <translation>Tracé de chemins</translation>
    </message>
    <message>
        <source>Adaptive RayTracing anti-aliasing</source>
        <translation>Anticrénelage adaptatif du lancer de rayons</translation>
    </message>
    <message>
        <source>Specular reflections</source>
        <translation>Réflexions spéculaires</translation>
    </message>
    <message>
        <source>Shadows rendering</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Raytracing depth</source>
        <translation>Profondeur du lancer de rayons</translation>
    </message>
    <message>
        <source>Path-tracing iterations (Min)</source>
        <translation>Itérations du tracé de chemins (min.)</translation>
    </message>
    <message>
        <source>Path-tracing iterations (Max)</source>
        <translation>Itérations du tracé de chemins (max.)</translation>
    </message>
    <message>
        <source>Path-tracing two-sided BSDF</source>
        <translation>Tracé de chemins, BSDF double face</translation>
    </message>
    <message>
        <source>Path-tracing adaptive screen sampling</source>
        <translation>Tracé de chemins, échantillonnage adaptatif de l&apos;écran</translation>
    </message>
</context>
<context>
    <name>OptionListModel_vmx</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Perspective mode</source>
        <translation>Mode perspective</translation>
    </message>
    <message>
        <source>Graphical Quality</source>
        <translation>Qualité graphique</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimale</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Bonne</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Associate file types</source>
        <translation>Associer les types de fichiers</translation>
    </message>
    <message>
        <source>Write log file</source>
        <translation>Écrire le fichier journal</translation>
    </message>
    <message>
        <source>Clipping planes</source>
        <translation>Plans de coupe</translation>
    </message>
    <message>
        <source>Show capping</source>
        <translation>Afficher les bouchons</translation>
    </message>
    <message>
        <source>Enable hatch texture on capping</source>
        <translation>Hachures sur les bouchons</translation>
    </message>
    <message>
        <source>Stereoscopic output</source>
        <translation>Sortie stéréoscopique</translation>
    </message>
    <message>
        <source>Stereo output mode</source>
        <translation>Mode de sortie stéréo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>Row-interlaced</source>
        <translation>Entrelacé par lignes</translation>
    </message>
    <message>
        <source>Column-interlaced</source>
        <translation>Entrelacé par colonnes</translation>
    </message>
    <message>
        <source>ChessBoard</source>
        <translation>Damier</translation>
    </message>
    <message>
        <source>Anaglyph Red-Cyan</source>
        <translation>Anaglyphe rouge-cyan</translation>
    </message>
    <message>
        <source>Anaglyph Yellow-Blue</source>
        <translation>Anaglyphe jaune-bleu</translation>
    </message>
    <message>
        <source>Anaglyph Green-Magenta</source>
        <translation>Anaglyphe vert-magenta</translation>
    </message>
    <message>
        <source>Side-by-side</source>
        <translation>Côte à côte</translation>
    </message>
    <message>
        <source>Over/Under</source>
        <translation>Dessus/dessous</translation>
    </message>
    <message>
        <source>Shutter glasses</source>
        <translation>Lunettes à obturation</translation>
    </message>
    <message>
        <source>Stereoscopic output, reverse Left/Right</source>
        <translation>Sortie stéréoscopique, inverser gauche/droite</translation>
    </message>
    <message>
        <source>Stereoscopic camera, IOD [%]</source>
        <translation>Caméra stéréo, écart oculaire [%]</translation>
    </message>
    <message>
        <source>Stereoscopic camera, ZFocus</source>
        <translation>Caméra stéréo, focale Z</translation>
    </message>
    <message>
        <source>Performance counters</source>
        <translation>Compteurs de performance</translation>
    </message>
    <message>
        <source>Show performance counters</source>
        <translation>Afficher les compteurs de performance</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Fréquence d&apos;images</translation>
    </message>
    <message>
        <source>CPU (rendering thread)</source>
        <translation>CPU (fil de rendu)</translation>
    </message>
</context>
<context>
    <name>OptionPage_vmx</name>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>OrientationToolPanel_vmx</name>
    <message>
        <source>Top</source>
        <translation>Dessus</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Gauche</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Droite</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Dessous</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Arrière</translation>
    </message>
    <message>
        <source>Iso 1</source>
        <translation>Iso 1</translation>
    </message>
    <message>
        <source>Iso 2</source>
        <translation>Iso 2</translation>
    </message>
</context>
<context>
    <name>ProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>ProgressDialog_vmx</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Aborting...</source>
        <translation>Annulation...</translation>
    </message>
    <message>
        <source>The reader does not respond; it stops when the viewer closes</source>
        <translation>Le lecteur ne répond pas ; il s&apos;arrête à la fermeture de la visionneuse</translation>
    </message>
</context>
<context>
    <name>PropertiesWindow</name>
    <message>
        <source>Validation</source>
        <translation>Validation</translation>
    </message>
    <message>
        <source>Computed</source>
        <translation>Calculé</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>Materials</source>
        <translation>Matériaux</translation>
    </message>
</context>
<context>
    <name>PropsDialog</name>
    <message>
        <source>Component name          </source>
        <translation>Nom du composant          </translation>
    </message>
    <message>
        <source>Multiple components       (</source>
        <translation>Plusieurs composants       (</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Mass Properties</source>
        <translation>Propriétés de masse</translation>
    </message>
    <message>
        <source>Component name</source>
        <translation>Nom du composant</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Surface area</source>
        <translation>Aire de la surface</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Densité</translation>
    </message>
    <message>
        <source>Mass</source>
        <translation>Masse</translation>
    </message>
    <message>
        <source>Centre of gravity</source>
        <translation>Centre de gravité</translation>
    </message>
    <message>
        <source>Inertia tensor</source>
        <translation>Tenseur d&apos;inertie</translation>
    </message>
    <message>
        <source>Rotation matrix</source>
        <translation>Matrice de rotation</translation>
    </message>
    <message>
        <source>Computing mass, please wait...</source>
        <translation>Calcul de la masse, veuillez patienter...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>SectionToolPanel_vmx</name>
    <message>
        <source>No Section</source>
        <translation>Aucune coupe</translation>
    </message>
    <message>
        <source>X-Plane</source>
        <translation>Plan X</translation>
    </message>
    <message>
        <source>Y-Plane</source>
        <translation>Plan Y</translation>
    </message>
    <message>
        <source>Z-Plane</source>
        <translation>Plan Z</translation>
    </message>
</context>
<context>
    <name>SettingsLockBox</name>
    <message>
        <source>Another program still holds the settings file %1. Closing now loses the changes not saved yet, such as the window placement.</source>
        <translation>Un autre programme retient toujours le fichier de paramètres %1. Fermer maintenant perd les modifications non enregistrées, comme la position de la fenêtre.</translation>
    </message>
    <message>
        <source>Waiting for another program to release the settings file %1 before closing.</source>
        <translation>Attente de la libération du fichier de paramètres %1 par un autre programme avant la fermeture.</translation>
    </message>
    <message>
        <source>Another program holds the settings file %1. Changes are kept until it is released.</source>
        <translation>Un autre programme retient le fichier de paramètres %1. Les modifications sont conservées jusqu’à sa libération.</translation>
    </message>
    <message>
        <source>Close anyway</source>
        <translation>Fermer quand même</translation>
    </message>
    <message>
        <source>Keep open</source>
        <translation>Laisser ouvert</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Fermer sans enregistrer</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Main options</source>
        <translation>Options principales</translation>
    </message>
    <message>
        <source>Visualization options</source>
        <translation>Options de visualisation</translation>
    </message>
    <message>
        <source>Import options</source>
        <translation>Options d&apos;import</translation>
    </message>
</context>
<context>
    <name>SettingsWindow_vmx</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Main options</source>
        <translation>Options principales</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>SideBar</name>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Capture d&apos;écran</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Imprimer...</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>SlidingPageControl_vmx</name>
    <message>
        <source>Default value:</source>
        <translation>Valeur par défaut :</translation>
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
    <name>StyleToolPanel_vmx</name>
    <message>
        <source>Shaded</source>
        <translation>Ombré</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Arêtes</translation>
    </message>
    <message>
        <source>Wireframe</source>
        <translation>Filaire</translation>
    </message>
    <message>
        <source>Hidden lines</source>
        <translation>Lignes cachées</translation>
    </message>
</context>
<context>
    <name>UnitsTools</name>
    <message>
        <source>INCH</source>
        <translation>POUCE</translation>
    </message>
    <message>
        <source>MM</source>
        <translation>MM</translation>
    </message>
    <message>
        <source>??</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FT</source>
        <translation>PIED</translation>
    </message>
    <message>
        <source>MI</source>
        <translation>MILLE</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>KM</source>
        <translation>KM</translation>
    </message>
    <message>
        <source>MIL</source>
        <translation>MIL</translation>
    </message>
    <message>
        <source>UM</source>
        <translation>µM</translation>
    </message>
    <message>
        <source>CM</source>
        <translation>CM</translation>
    </message>
    <message>
        <source>UIN</source>
        <translation>µPOUCE</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Contacting the server, please wait...</source>
        <translation>Connexion au serveur, veuillez patienter...</translation>
    </message>
    <message>
        <source>New version available: </source>
        <translation>Nouvelle version disponible : </translation>
    </message>
    <message>
        <source>Software is up-to-date</source>
        <translation>Le logiciel est à jour</translation>
    </message>
    <message>
        <source>Unable to retrieve the application version from the update server!</source>
        <translation>Impossible d&apos;obtenir la version de l&apos;application depuis le serveur de mise à jour !</translation>
    </message>
    <message>
        <source>Unable to reach the update server!</source>
        <translation>Impossible de joindre le serveur de mise à jour !</translation>
    </message>
</context>
<context>
    <name>UserDialog</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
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
    <name>main</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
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
